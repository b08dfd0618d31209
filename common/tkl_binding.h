// The programs' binding to libtkl.so. Programs do not link the library: LoadLib loads
// it from the program's own folder, and tklApi() reaches its exports by name.
//
//   std::int32_t rc = tklApi().StepperGoto(port, target);
//
// Before the library is loaded, after it is freed, and for an export the loaded file
// lacks, an entry is a stand-in that only fails: -1 for an integer result, a null text,
// nothing for a void one. So a missing export never crashes a program.
#pragma once
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "tkl/tkl.h"

namespace orvelix::common {

inline constexpr char kTklFileName[] = "libtkl.so";

// Every export of tkl/tkl.h, in the header's order.
#define ORVELIX_TKL_EXPORTS(X)                                                                  \
  X(TKLOpen) X(TKLClose) X(TKLCommIsUp) X(TKLSubOpen) X(TKLSubClose) X(GetUserOfPort)           \
  X(SetUserOfPort) X(TKLMainArrives) X(TKLMainExits) X(TKLMainIsPresent) X(TKLSetLanguage)      \
  X(TKLGetLanguage) X(TKLSockSetParams) X(TKLSockOpen) X(TKLSockClose) X(GetTKLRetStr)          \
  X(GetTKLRetVal) X(RxTkl) X(SendTklConsoleString) X(SysGetFWVersion) X(SysEcho)                \
  X(SysGoToSAMBAMode) X(StepperGoto) X(StepperGetPos) X(StepperSetPos) X(StepperSetSpeed)       \
  X(StepperSetWireMode) X(StepperSetMovePow) X(StepperSetStopPow) X(StepperSetModel)            \
  X(StepperSetHalfstep) X(StepperStop) X(StepperIsMoving) X(StepperSetLsw)                      \
  X(ReadIntTempSensor) X(ReadExtTempSensor) X(ReadCalibIntTempSensor)                           \
  X(ReadCalibExtTempSensor) X(SetIntTempSensorParams) X(SetExtTempSensorParams) X(ReadAnalog)   \
  X(ReadDigital) X(WriteDigital) X(RelioInputAnRead) X(RelioInputDigRead) X(RelioRelayRead)     \
  X(RelioRelaySet) X(RelioRelayChange) X(TKLOpenFWFile) X(TKLSendFWFileChunk)                   \
  X(TKLCloseFWFile) X(TKLBootFrom) X(FlashProgramAT) X(ActivateLog) X(DeactivateLog) X(traza)   \
  X(errtraza) X(trueSleep) X(SaveToRegHKCU) X(ReadFromRegHKCU) X(AddToStartup)                  \
  X(RemoveFromStartup)

namespace detail {
template <typename Fn>
struct MissingExport;
template <typename R, typename... Args>
struct MissingExport<R (*)(Args...)> {
  static R call(Args...) {
    if constexpr (std::is_pointer_v<R>) return nullptr;
    else if constexpr (!std::is_void_v<R>) return static_cast<R>(-1);
  }
};
}  // namespace detail

struct TklApi {
#define ORVELIX_TKL_ENTRY(name) \
  decltype(&::name) name = &detail::MissingExport<decltype(&::name)>::call;
  ORVELIX_TKL_EXPORTS(ORVELIX_TKL_ENTRY)
#undef ORVELIX_TKL_ENTRY
};

// The exports of the libtkl.so that LoadLib loaded (the first one still loaded).
const TklApi& tklApi();

std::vector<std::string> tklExportNames();
// The exports that the loaded library lacks; all of them when none is loaded.
std::vector<std::string> tklMissingExports();

// LoadLib(kTklFileName); when that fails, ReportError(0x80040405, "Component or DLL
// missing", "Failed to load libtkl.so") and -1. ReportError raises in a program that a
// client started and whose variant raises.
std::int32_t LoadTklLibrary();

}  // namespace orvelix::common
