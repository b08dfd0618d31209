// What the Focuser class's members do (the class itself, focuser_class.h, only binds
// them to the bus). Every object of the class sees the one driver state; the members
// check the link where they need it, write their call-spy traffic, and raise errors to
// their client as ClientError:
//   0x80040402 "Orvelix Focuser Control" "The focuser is not connected"
//   0x80040402 "Orvelix" "The focuser is not connected" (Link = true failed)
//   0x80040403 "Orvelix Focuser Control" "Move" + "The focuser cannot be moved while ..."
#pragma once
#include <cstdint>

namespace orvelix::focuser::ascom {

bool Absolute();
bool IsMoving();
bool GetLink();
// False never unlinks (other programs and clients share the link); true links.
void LetLink(bool link);
std::int32_t MaxIncrement();
std::int32_t MaxStep();
std::int32_t Position();
double StepSize();
bool GetTempComp();
void LetTempComp(bool on);
bool TempCompAvailable();
double Temperature();
void Halt();
void SetupDialog();
// Clamps the target into [MinStep, MaxStep] and starts the move; returns at once.
void Move(std::int32_t value);

// An object was created / released. The release of the last object of a program that
// a client started ends the program.
void ClassInitialize();
void ClassTerminate();

}  // namespace orvelix::focuser::ascom
