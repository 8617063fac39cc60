/*
 * Runs the game binary as a slow TV, as the same TV started again and as a phone, and reads the
 * log to see which run drops to 30 FPS. Both TV runs share one data directory, so what the first
 * stores decides how the second starts, and both fetch their remote documents from a local server.
 */
#include <gtest/gtest.h>

#include <string>

#include "run_game.h"
#include "support/local_server.h"

namespace {

std::string ReadRemote(const std::string& relative) {
  return ReadText(std::string(ORBITCAT_SOURCE_DIR) + "/remote/" + relative);
}

// Serves the committed remote documents, as the README's local server does.
struct RemoteDocuments : LocalServer {
  RemoteDocuments() {
    // The repository's remote directory acts as the server root: without its leading slash, /json
    // reads remote/json and /remote/ecpm.json reads remote/remote/ecpm.json.
    for (const char* path : {"/remote/orbit_cat.json", "/remote/ecpm.json", "/json"})
      Serve(path, ReadRemote(std::string(path).substr(1)));
  }
};

}  // namespace

TEST(TvGuardRun, ASlowTvDropsTo30AndTheNextLaunchStartsThere) {
  RemoteDocuments docs;
  std::string hosts = "--remote-host " + docs.Url() + " --geo-host " + docs.Url();
  std::string dir = FreshDir("tv");
  GameRun first = RunGame("--headless --device tv --slow-frames 25 --frames 400 " + hosts, dir);
  ASSERT_EQ(first.exitCode, 0) << first.output;
  std::string log = first.LogFile();
  for (const char* line : {"Android TV detectado, iniciando FPS Manager.", "Is GDPR Region: True",
                           "[RemoteSettings] Remote settings updated and timer reset.",
                           "[RemoteSettings] ECPM config fetched and cached.",
                           "Dispositivo Android TV no puede sostener 60 FPS. Bajando a 30 FPS y guardando estado."})
    EXPECT_NE(log.find(line), std::string::npos) << "missing \"" << line << "\" in:\n" << log;

  // Without --slow-frames, the 30 FPS start has to come from the state kept in dir.
  GameRun second = RunGame("--headless --device tv --frames 100 " + hosts, dir);
  ASSERT_EQ(second.exitCode, 0) << second.output;
  // The log grows across runs in one directory; the first run's text is cut off, or its own drop
  // to 30 FPS would fail the check below.
  std::string log2 = second.LogFile().substr(log.size());
  EXPECT_NE(log2.find("TV previamente detectada como lenta. Iniciando directo a 30 FPS."), std::string::npos) << log2;
  EXPECT_EQ(log2.find("Bajando a 30 FPS"), std::string::npos) << "no measuring on the second launch";
  EXPECT_NE(log2.find("[RemoteSettings] Using cached data (within 1 hour)."), std::string::npos) << log2;
}

TEST(TvGuardRun, APhoneKeepsItsFrameRate) {
  GameRun run = RunGame("--headless --slow-frames 25 --frames 300");
  ASSERT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.LogFile().find("No es Android TV, FPS dinámico no aplicado."), std::string::npos) << run.LogFile();
  EXPECT_EQ(run.LogFile().find("Bajando a 30 FPS"), std::string::npos);
}
