/*
 * Holds the process-wide tables of shaders, property names and registered materials, and the
 * property storage of each material. Names become small integer ids through Shader::PropertyToID;
 * a material then searches its short property list for the id. Every property is stored as four
 * floats whatever its type, so the float, colour and vector accessors all share Slot and Ensure.
 */
#include "engine/render/material.h"

#include <unordered_map>

#include "engine/core/log.h"

namespace engine {
namespace {

// The shaders the renderer and the overlays know how to draw.
constexpr std::string_view kBuiltInShaders[] = {"Sprites/Default", "Fader", "Circle"};

struct Registry {
  std::vector<std::shared_ptr<Shader>> shaders;
  std::vector<std::string> propertyNames;
  std::unordered_map<std::string, std::shared_ptr<Material>> materials;
};

Registry& R() {
  // Created on first use and not deleted, so it can be called during static initialisation and
  // stays valid while other statics are destroyed.
  static Registry* r = new Registry();  // process lifetime
  return *r;
}

}  // namespace

std::shared_ptr<Shader> Shader::Find(std::string_view name) {
  auto& r = R();
  // A shader found before is returned again, so everyone asking for one name shares one object.
  for (auto& s : r.shaders)
    if (s->name() == name) return s;
  for (auto known : kBuiltInShaders) {
    if (known == name) {
      r.shaders.push_back(std::make_shared<Shader>(std::string(name)));
      return r.shaders.back();
    }
  }
  Debug::LogWarning("Shader not found: " + std::string(name));
  return nullptr;
}

int Shader::PropertyToID(std::string_view name) {
  auto& names = R().propertyNames;
  // The id is the position plus one: the first name gets 1, the second 2, and 0 is never given
  // out. Names are only ever appended, which keeps earlier ids valid.
  for (size_t i = 0; i < names.size(); ++i)
    if (names[i] == name) return static_cast<int>(i) + 1;
  names.emplace_back(name);
  return static_cast<int>(names.size());
}

Material::Material(std::shared_ptr<Shader> shader) : shader_(std::move(shader)) {
  if (!shader_) shader_ = Shader::Find("Sprites/Default");
}

Material::Property* Material::Slot(int id) {
  for (auto& p : props_)
    if (p.id == id) return &p;
  return nullptr;
}

const Material::Property* Material::Slot(int id) const {
  for (auto& p : props_)
    if (p.id == id) return &p;
  return nullptr;
}

// Adds a zeroed property when the id is new. The reference holds only until the next property is
// added, since the vector may move.
Material::Property& Material::Ensure(int id) {
  if (Property* p = Slot(id)) return *p;
  props_.push_back({id, {0, 0, 0, 0}});
  return props_.back();
}

// Writes the first component only: on a new id, SetFloat of 0.5 reads back through GetColor as
// (0.5, 0, 0, 0).
void Material::SetFloat(int id, float value) { Ensure(id).v[0] = value; }

float Material::GetFloat(int id, float fallback) const {
  const Property* p = Slot(id);
  return p ? p->v[0] : fallback;
}

void Material::SetColor(int id, Color c) {
  Property& p = Ensure(id);
  p.v[0] = c.r, p.v[1] = c.g, p.v[2] = c.b, p.v[3] = c.a;
}

Color Material::GetColor(int id, Color fallback) const {
  const Property* p = Slot(id);
  return p ? Color{p->v[0], p->v[1], p->v[2], p->v[3]} : fallback;
}

void Material::SetVector(int id, Vector4 v) {
  Property& p = Ensure(id);
  p.v[0] = v.x, p.v[1] = v.y, p.v[2] = v.z, p.v[3] = v.w;
}

Vector4 Material::GetVector(int id, Vector4 fallback) const {
  const Property* p = Slot(id);
  return p ? Vector4{p->v[0], p->v[1], p->v[2], p->v[3]} : fallback;
}

bool Material::HasProperty(int id) const { return Slot(id) != nullptr; }

Color Material::color() const {
  // Looked up once per process, so later calls skip the search by name.
  static const int id = Shader::PropertyToID("_Color");
  return GetColor(id);
}

void Material::set_color(Color c) {
  static const int id = Shader::PropertyToID("_Color");
  SetColor(id, c);
}

void Material::Register(std::string name, std::shared_ptr<Material> material) {
  // Fills in a missing name only, and must run before the next line moves both arguments away.
  if (material && material->name.empty()) material->name = name;
  R().materials[std::move(name)] = std::move(material);
}

std::shared_ptr<Material> Material::Find(std::string_view name) {
  auto& m = R().materials;
  auto it = m.find(std::string(name));
  return it == m.end() ? nullptr : it->second;
}

}  // namespace engine
