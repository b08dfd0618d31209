// The ASCOM platform's profile store, where a driver registers itself so that astronomy
// programs list it: HKLM\Software\ASCOM\<DeviceType> Drivers\<ProgID> in the registry
// store, whose default value is the driver's description.
//
//   Profile profile;
//   if (!profile.setDeviceType("Focuser")) -> the "install the ASCOM platform" message
//   if (!profile.Register("OrvelixFocuser.Focuser", "Orvelix Focuser (MAIN port)"))
//     -> the "administrator" message
//
// Every operation reports whether the store could do it; none throws. Each one opens
// the store afresh, so a profile kept for a whole run sees the store as it is now.
#pragma once
#include <optional>
#include <string>
#include <string_view>


namespace orvelix::ascom {

class Profile {
 public:
  Profile() = default;

  // "Focuser", "Carrowin", ... False when the type cannot name a key (empty, holds a
  // backslash) or the store cannot be used at all; the type is kept only on success.
  bool setDeviceType(std::string_view deviceType);
  const std::string& deviceType() const { return deviceType_; }

  // Creates or updates the driver's entry. False without a device type or when the
  // store refuses the write.
  bool Register(std::string_view driverId, std::string_view description);
  // True or false; nullopt when the store cannot be read (or no device type is set).
  std::optional<bool> IsRegistered(std::string_view driverId);
  // Removes the entry; removing one that is not there succeeds.
  bool Unregister(std::string_view driverId);

  // The key of a driver's entry, without the hive: Software\ASCOM\<type> Drivers\<id>.
  std::string driverKey(std::string_view driverId) const;
  // Why the last operation failed, in words for a person.
  std::string lastError() const { return lastError_; }

 private:
  bool usableId(std::string_view driverId);

  std::string deviceType_;
  std::string lastError_;
};

}  // namespace orvelix::ascom
