/*
 * Holds the running program's profile and start mode in one function-local static, so Program()
 * gives the default hub profile before SetProgramProfile runs.
 */
#include "common/program.h"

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

}  // namespace orvelix::common
