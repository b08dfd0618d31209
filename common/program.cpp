#include "common/program.h"

#include <QString>

namespace orvelix::common {
namespace {

struct ProgramState {
  ProgramProfile profile;
  bool startedByClient = false;
};

ProgramState& state() {
  static ProgramState instance;
  return instance;
}

}  // namespace

void SetProgramProfile(ProgramProfile profile) { state().profile = std::move(profile); }

const ProgramProfile& Program() { return state().profile; }

void SetStartedByClient(bool byClient) { state().startedByClient = byClient; }

bool StartedByClient() { return state().startedByClient; }

bool HasEmbeddingSwitch(int argc, const char* const* argv) {
  for (int i = 1; i < argc; ++i) {
    const QString argument = QString::fromLocal8Bit(argv[i]);
    if (argument.compare(QLatin1String("-Embedding"), Qt::CaseInsensitive) == 0 ||
        argument.compare(QLatin1String("/Embedding"), Qt::CaseInsensitive) == 0)
      return true;
  }
  return false;
}

}  // namespace orvelix::common
