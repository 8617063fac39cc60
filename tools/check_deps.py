#!/usr/bin/env python3
"""Checks that every library folder's CMakeLists.txt names exactly the libraries its code includes,
and that the folders form a ladder (no cycles).

A folder engine/X, sdk/X or game/X is the library engine_X, sdk_X or game_X. Its code (the .h and
.cpp files directly in it) may include its own headers, the headers of the project libraries its
orbit_library(... DEPS ...) line names, and the system headers of the packages it names. A name in
DEPS that no file includes is an error too, so the lists stay exact.

    tools/check_deps.py            # exit 1 and one line per problem, or 0 and "dependencies ok"
"""
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
LAYERS = ("engine", "sdk", "game")

# System headers by the CMake target of the package that provides them.
SYSTEM_HEADERS = {
    "SDL2::SDL2": re.compile(r"^SDL(_[a-z]+)?\.h$"),
    "PNG::PNG": re.compile(r"^png\.h$"),
    "ZLIB::ZLIB": re.compile(r"^zlib\.h$"),
    "SDL2_ttf::SDL2_ttf": re.compile(r"^SDL_ttf\.h$"),
    "box2d::box2d": re.compile(r"^box2d/"),
    "OpenAL::headers": re.compile(r"^AL/"),  # headers only: OpenAL is opened at run time
    "CURL::headers": re.compile(r"^curl/"),  # headers only: libcurl is opened at run time
    "nlohmann_json::nlohmann_json": re.compile(r"^nlohmann/"),
    "SQLite::SQLite3": re.compile(r"^sqlite3\.h$"),
    "PkgConfig::VORBISFILE": re.compile(r"^vorbis/"),
}
# SDL_ttf.h includes SDL.h itself, so a library naming it may use SDL's headers through it;
# everything else must be named.
IMPLIED = {"SDL2_ttf::SDL2_ttf": {"SDL2::SDL2"}}

INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]', re.M)
LIBRARY = re.compile(r"orbit_library\(\s*(\w+)\s+DEPS\s+([^)]*)\)", re.S)
EXECUTABLE = re.compile(r"target_link_libraries\(\s*(orbitcat)\s+PRIVATE\s+([^)]*)\)", re.S)


def folders():
    # The game executable (game/main.cpp, game/startup_hooks.*) is checked like a folder.
    yield "game", None, os.path.join(ROOT, "game")
    for layer in LAYERS:
        base = os.path.join(ROOT, layer)
        for name in sorted(os.listdir(base)):
            path = os.path.join(base, name)
            if os.path.isfile(os.path.join(path, "CMakeLists.txt")):
                yield layer, name, path


def sources(path):
    for name in sorted(os.listdir(path)):
        if name.endswith((".h", ".cpp")):
            with open(os.path.join(path, name), encoding="utf-8") as f:
                yield name, f.read()


def main():
    problems = []
    graph = {}
    for layer, name, path in folders():
        lib = f"{layer}_{name}" if name else "orbitcat"
        with open(os.path.join(path, "CMakeLists.txt"), encoding="utf-8") as f:
            cmake = f.read()
        pattern = EXECUTABLE if not name else LIBRARY
        found = [m for m in pattern.finditer(cmake) if m.group(1) == lib]
        where_cmake = f"{layer}/{name}/CMakeLists.txt" if name else f"{layer}/CMakeLists.txt"
        if not found:
            problems.append(f"{where_cmake}: no {'orbit_library' if name else 'target_link_libraries'}({lib} ...) line")
            continue
        deps = set(found[0].group(2).split()) - {"PRIVATE", "PUBLIC"}
        allowed_system = set(d for d in deps if d in SYSTEM_HEADERS)
        for d in list(allowed_system):
            allowed_system |= IMPLIED.get(d, set())
        used = set()
        for file, text in sources(path):
            for kind, header in INCLUDE.findall(text):
                where = f"{layer}/{name}/{file}" if name else f"{layer}/{file}"
                if kind == '"':
                    parts = header.split("/")
                    if len(parts) < 3 or parts[0] not in LAYERS:
                        continue
                    target = f"{parts[0]}_{parts[1]}"
                    if target == lib:
                        continue
                    used.add(target)
                    if target not in deps:
                        problems.append(f"{where}: includes \"{header}\" but {lib} does not list {target}")
                else:
                    for package, pattern in SYSTEM_HEADERS.items():
                        if pattern.search(header):
                            used.add(package)
                            if package not in allowed_system:
                                problems.append(f"{where}: includes <{header}> but {lib} does not list {package}")
        for d in sorted(deps):
            if d.startswith(LAYERS) and "_" in d and d not in used:
                problems.append(f"{where_cmake}: lists {d} but no file of {lib} includes it")
            elif d in SYSTEM_HEADERS and d not in used and not any(d in IMPLIED.get(u, ()) for u in used):
                problems.append(f"{where_cmake}: lists {d} but no file of {lib} includes its headers")
        graph[lib] = sorted(d for d in deps if d.startswith(LAYERS) and "_" in d)
        # Layers point down only: game -> sdk -> engine.
        rank = {layer_name: i for i, layer_name in enumerate(LAYERS)}
        for d in graph[lib]:
            if rank[d.split("_")[0]] > rank[layer]:
                problems.append(f"{lib} depends on {d}: layers point down only (game -> sdk -> engine)")

    # Cycles, by depth-first search over the declared edges.
    state = {}
    def visit(node, stack):
        state[node] = 1
        for d in graph.get(node, []):
            if state.get(d) == 1:
                cycle = stack[stack.index(d):] + [d] if d in stack else [node, d]
                problems.append("cycle: " + " -> ".join(cycle))
            elif d not in state:
                visit(d, stack + [d])
        state[node] = 2
    for node in sorted(graph):
        if node not in state:
            visit(node, [node])

    for p in problems:
        print(p)
    if problems:
        print(f"{len(problems)} dependency problem(s)")
        return 1
    print("dependencies ok")
    return 0


if __name__ == "__main__":
    sys.exit(main())
