/*
 * Picks this program's row of the build table by the compile-time port index; the static assertion
 * keeps that index inside the two-row table.
 */
#include "focuser/build_variant.h"

#ifndef ORVELIX_PORT
#error "ORVELIX_PORT (0 MAIN, 1 EXP) selects the program"
#endif

namespace orvelix::focuser {
namespace {

constexpr FocuserBuild kBuilds[] = {
    {0, "OrvelixFocuser.Focuser", "Orvelix Focuser (MAIN port)", "MAIN Orvelix focuser"},
    {1, "OrvelixEXPFocuser.Focuser", "Orvelix Focuser (EXP port)", "EXP Orvelix focuser"},
};
static_assert(ORVELIX_PORT == 0 || ORVELIX_PORT == 1);

}  // namespace

const FocuserBuild& ThisBuild() { return kBuilds[ORVELIX_PORT]; }

}  // namespace orvelix::focuser
