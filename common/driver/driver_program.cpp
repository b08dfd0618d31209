#include "common/driver/driver_program.h"

#include <QCoreApplication>
#include <cstdio>

#include "common/program.h"
#include "runtime/clientobj/client_error.h"
#include "runtime/clientobj/pending_creations.h"
#include "runtime/clientobj/server.h"
#include "runtime/clientobj/start_mode.h"

namespace orvelix::common {
namespace {

clientobj::Server* serving = nullptr;
bool ending = false;

}  // namespace

int RunDriverProgram(const DriverProgram& program) {
  const bool byClient = clientobj::startMode() == clientobj::StartMode::ByClient;
  SetStartedByClient(byClient);
  try {
    if (!program.start()) return 1;
  } catch (const clientobj::ClientError& error) {
    if (byClient) clientobj::failPendingCreations(program.progId, error);
    return 1;
  }
  if (ending) return 0;  // start-up itself decided to end

  clientobj::Server server(program.classDefinition());
  const clientobj::Server::Status status = server.start();
  if (status != clientobj::Server::Status::Serving) {
    std::fprintf(stderr, "%s: clients cannot reach this program: %s\n", program.progId.c_str(),
                 server.lastError().c_str());
    // Nobody can ever create an object of a program started for a client that cannot
    // serve; one started by hand still works from its own window.
    if (byClient) return 1;
  }
  serving = &server;
  const int status_ = QCoreApplication::exec();
  serving = nullptr;
  return status_;
}

void EndDriverProgram() {
  if (ending) return;
  ending = true;
  if (serving) serving->stopServing();
  QCoreApplication::quit();
}

}  // namespace orvelix::common
