/*
 * Reports a fatal error in the way the running program's profile picks. A program started by a
 * client, whose profile sets a source, throws ClientError to that client; any other program shows
 * a critical box and returns true.
 */
#include "common/errores.h"

#include "common/program.h"
#include "common/prompt.h"
#include "runtime/clientobj/client_error.h"

namespace orvelix::common {

bool ReportError(std::uint32_t code, const QString& description, const QString& detail) {
  const ReportErrorVariant& variant = Program().errorReport;
  const QString combined = description + QLatin1Char('\n') + detail;
  if (StartedByClient() && !variant.clientErrorSource.empty())
    throw orvelix::clientobj::ClientError(code, variant.clientErrorSource, combined.toStdString());
  askPrompt({QStringLiteral("Problem"), variant.boxText == ErrorBoxText::DetailOnly ? detail : combined,
             PromptIcon::Critical});
  return true;
}

}  // namespace orvelix::common
