/*
 * libtkl: the device-link library of the Orvelix controller.
 *
 * The only code that touches the controller. Plain C ABI: 32-bit integer and double
 * arguments, 8-bit texts, 32-bit integer results. Nothing is raised, nothing logged.
 *
 * Result codes
 *   0          success
 *   negative   failure. Device commands pass through the exchange's result:
 *              -1 link down or no matching reply, -1000 the controller echoed the
 *              command without a value, or the number carried by an error reply
 *              (which may be positive for the plain commands; see each function).
 * Output arguments are written only on success; on failure they keep their content.
 *
 * Processes and threads
 *   One process (the hub) opens the port with TKLOpen; other processes borrow it with
 *   TKLSubOpen. Every device command in any process runs as one transaction under a
 *   lock shared by all processes of the user. Inside a process the library must be
 *   called from one thread at a time (per-process reply and receive buffers).
 *   A transaction waits for the lock as long as its holder lives (a datagram
 *   transaction may take 15 s); the lock of a process that died holding it is taken
 *   over. After one transaction without a matching reply on the serial port the link
 *   is down for every process: each transaction then returns -1 at once and closes its
 *   process's port handle, until the hub opens the port again and the drivers
 *   sub-link again (TKLSubClose, TKLSubOpen).
 *   Per-user state lives under $XDG_RUNTIME_DIR/orvelix and $XDG_CONFIG_HOME/orvelix.
 */
#ifndef TKL_TKL_H
#define TKL_TKL_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

#if defined(TKL_BUILDING)
#define TKL_API __attribute__((visibility("default")))
#else
#define TKL_API
#endif

/* ---- Port link and cross-process sharing ---------------------------------------- */

/* 0 opened; -1 this process already has a port; -2 no controller port found;
   -3 none of the found ports could be opened; -4 port settings refused twice;
   -5 time-outs refused; -6 the port could not be offered to other processes
   (the port is closed again: no driver could ever link). */
TKL_API int32_t TKLOpen(void);
TKL_API int32_t TKLClose(void);                /* always 0 */
TKL_API int32_t TKLCommIsUp(void);             /* 1 while the link is up, else 0 */
/* 0 linked; -4 link not up; -1 index in use (or outside 0..3); -2 owner process
   unreachable; -3 handle duplication failed. A slot belongs to the process recorded
   on it until that process lets go (TKLSubClose) or dies. */
TKL_API int32_t TKLSubOpen(int32_t portIndex, int32_t userCode);
TKL_API int32_t TKLSubClose(void);             /* always 0 */
TKL_API int32_t GetUserOfPort(int32_t portIndex);               /* 0 when free or out of range */
TKL_API int32_t SetUserOfPort(int32_t portIndex, int32_t userCode); /* always 0 */
TKL_API int32_t TKLMainArrives(void);
TKL_API int32_t TKLMainExits(void);
TKL_API int32_t TKLMainIsPresent(void);        /* 0 also when the hub that arrived has died */
TKL_API int32_t TKLSetLanguage(int32_t language);
TKL_API int32_t TKLGetLanguage(void);
/* Datagram transport. Each text must fit 15 characters: else -1, nothing changed. */
TKL_API int32_t TKLSockSetParams(const char* host, const char* remotePort, const char* localPort);
TKL_API int32_t TKLSockOpen(void);             /* 0 open; -1 any failure */
TKL_API int32_t TKLSockClose(void);            /* 0 closed; -1 it was not open */

/* ---- Raw exchange ----------------------------------------------------------------- */

/* This process's last reply frame ("!...#", empty when nothing was received); valid
   until this process's next transaction. */
TKL_API char* GetTKLRetStr(void);
/* 0 and the integer after the first ':' of the last reply; -1 when there is no ':'. */
TKL_API int32_t GetTKLRetVal(int32_t* value);
/* Reads one reply frame into buffer (at most size-1 characters and a terminator).
   Serial: payload length or -1. Datagram: length, 0 (nothing) or -1. */
TKL_API int32_t RxTkl(char* buffer, int32_t size);
/* Runs a complete frame ("!...#", 2..127 characters) unchanged through the exchange;
   the reply text when the result is 0, else null. */
TKL_API char* SendTklConsoleString(const char* frame);

/* ---- Device commands ---------------------------------------------------------------- */

TKL_API int32_t SysGetFWVersion(void);   /* version number (cached for all processes) or -1 */
TKL_API int32_t SysEcho(void);
TKL_API int32_t SysGoToSAMBAMode(void);
TKL_API int32_t StepperGoto(int32_t port, int32_t target);
TKL_API int32_t StepperGetPos(int32_t port, int32_t* position);
TKL_API int32_t StepperSetPos(int32_t port, int32_t position);
TKL_API int32_t StepperSetSpeed(int32_t port, int32_t msPerStep);
TKL_API int32_t StepperSetWireMode(int32_t port, int32_t wireMode);
TKL_API int32_t StepperSetMovePow(int32_t port, int32_t power);
TKL_API int32_t StepperSetStopPow(int32_t port, int32_t power);
TKL_API int32_t StepperSetModel(int32_t port, int32_t model);
TKL_API int32_t StepperSetHalfstep(int32_t port, int32_t halfStep);
TKL_API int32_t StepperStop(int32_t port);
TKL_API int32_t StepperIsMoving(int32_t port);   /* plain; the state is the reply's value */
TKL_API int32_t StepperSetLsw(int32_t port, int32_t second, int32_t third);
/* 16-sample running average per process, raw controller units. */
TKL_API int32_t ReadIntTempSensor(int32_t* value);
TKL_API int32_t ReadExtTempSensor(int32_t* value);
/* Calibrated: ((average - C1) * F) - C2, each step truncated toward zero. */
TKL_API int32_t ReadCalibIntTempSensor(int32_t* value);
TKL_API int32_t ReadCalibExtTempSensor(int32_t* value);
TKL_API int32_t SetIntTempSensorParams(double c1, double c2, double f);
TKL_API int32_t SetExtTempSensorParams(double c1, double c2, double f);
TKL_API int32_t ReadAnalog(int32_t first, int32_t second, int32_t* value);
TKL_API int32_t ReadDigital(int32_t first, int32_t second, int32_t* value);
TKL_API int32_t WriteDigital(int32_t port, int32_t pin, int32_t value);
TKL_API int32_t RelioInputAnRead(int32_t first, int32_t second, int32_t* value);
TKL_API int32_t RelioInputDigRead(int32_t first, int32_t second, int32_t* value);
TKL_API int32_t RelioRelayRead(int32_t first, int32_t second, int32_t* value);
TKL_API int32_t RelioRelaySet(int32_t first, int32_t second, int32_t third, int32_t* value);
TKL_API int32_t RelioRelayChange(int32_t first, int32_t second, int32_t* value);

/* ---- Firmware transfer -------------------------------------------------------------- */

/* Number of 64-byte chunks ((size-1)/64+1), or -1 when the file cannot be opened or
   is no regular file (a FIFO, a device). */
TKL_API int32_t TKLOpenFWFile(const char* path, int32_t flashAddress);
/* 1 a chunk was sent (call again); 0 the image is complete; negative: failure
   (never 0 or 1 on a refused chunk); -1 when no file is open. */
TKL_API int32_t TKLSendFWFileChunk(void);
TKL_API int32_t TKLCloseFWFile(void);          /* 0; -1 when no file is open */
TKL_API int32_t TKLBootFrom(int32_t flashAddress);
/* Programs the chip through its boot assistant. 0 programmed; -1 programmer component
   unavailable; -2 no device; -3 image cannot be opened; -4 image size outside
   50000..250000 bytes; -5 a register write failed; -6 the flash write failed;
   -99 chip not recognised or a component error. */
TKL_API int32_t FlashProgramAT(const char* path);

/* ---- Support services --------------------------------------------------------------- */

TKL_API int32_t ActivateLog(void);    /* deletes $XDG_STATE_HOME/orvelix/orvelix.log when off */
TKL_API int32_t DeactivateLog(void);
TKL_API void traza(const char* text);      /* accepted and discarded */
TKL_API void errtraza(const char* text);   /* accepted and discarded */
TKL_API int32_t trueSleep(int32_t milliseconds);
/* Text values under HKEY_CURRENT_USER\subkey. A null text stores "". */
TKL_API int32_t SaveToRegHKCU(const char* subkey, const char* name, const char* text);
/* On entry *size is the buffer's size; on success the text and its length (without
   terminator) in *size. Never writes past the buffer; -1 on any failure, including
   a value that does not fit. */
TKL_API int32_t ReadFromRegHKCU(const char* subkey, const char* name, char* buffer, int32_t* size);
TKL_API int32_t AddToStartup(const char* name, const char* commandLine);
TKL_API int32_t RemoveFromStartup(const char* name);  /* -1 also when not listed */

#ifdef __cplusplus
}
#endif

#endif /* TKL_TKL_H */
