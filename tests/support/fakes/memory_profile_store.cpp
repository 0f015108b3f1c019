/*
 * Runs each operation in the same order: raise a fault, log the call, then touch the profile. A
 * failed operation therefore leaves neither a log line nor a changed value. The driver id and
 * subKey reach the log only, so two writes of one name under different subKeys overwrite each
 * other.
 */
#include "tests/support/fakes/memory_profile_store.h"

namespace pextor::test {

void MemoryProfileStore::ProfileDeviceType(std::string_view deviceType) {
  world_.faults.RaiseFor(kProfileStoreCalls, "ProfileDeviceType");
  world_.log.push_back("DeviceType " + std::string(deviceType));
}

void MemoryProfileStore::ProfileRegister(std::string_view driverId, std::string_view description) {
  world_.faults.RaiseFor(kProfileStoreCalls, "ProfileRegister");
  world_.log.push_back("Register " + std::string(driverId) + " " + std::string(description));
}

std::string MemoryProfileStore::ProfileRead(std::string_view driverId, std::string_view name,
                                            std::string_view subKey) {
  world_.faults.RaiseFor(kProfileStoreCalls, "ProfileRead");
  world_.log.push_back("Read " + std::string(driverId) + " " + std::string(name) + " [" +
                       std::string(subKey) + "]");
  // Uses find because operator[] would add an entry on a mere read. A missing name reads as an
  // empty string, just like a value stored empty.
  const auto found = world_.profile.find(std::string(name));
  return found == world_.profile.end() ? std::string() : found->second;
}

void MemoryProfileStore::ProfileWrite(std::string_view driverId, std::string_view name,
                                      std::string_view value, std::string_view subKey) {
  world_.faults.RaiseFor(kProfileStoreCalls, "ProfileWrite");
  world_.log.push_back("Write " + std::string(driverId) + " " + std::string(name) + " \"" +
                       std::string(value) + "\" [" + std::string(subKey) + "]");
  world_.profile[std::string(name)] = std::string(value);
}

}  // namespace pextor::test
