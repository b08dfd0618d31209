// What differs between the programs that carry the support modules, chosen by each
// program once at start (before its first window):
//
//   SetProgramProfile({"Orvelix", "Orvelix", kHubErrorReport});
//   SetStartedByClient(clientobj::startMode() == clientobj::StartMode::ByClient);
#pragma once
#include <QString>
#include <string>

#include "common/errores.h"

namespace orvelix::common {

struct ProgramProfile {
  QString title = QStringLiteral("Orvelix");  // of message boxes that name no other title
  std::string settingsSection = "Orvelix";    // below Software\Brindell\Orvelix
  ReportErrorVariant errorReport = kHubErrorReport;
};

void SetProgramProfile(ProgramProfile profile);
const ProgramProfile& Program();  // the hub's profile until one is set

// Started by a client (activation runs "<program> -Embedding") rather than by hand;
// the client-object layer tells which (runtime/clientobj/start_mode.h).
void SetStartedByClient(bool byClient);
bool StartedByClient();

}  // namespace orvelix::common
