/*
 * Runs the registry-backed profile store against the real HKEY_LOCAL_MACHINE hive and checks what
 * ends up there. A test that touches a key first makes a ScratchDriver, which deletes that key in
 * both registry views at construction and again at destruction, then registers, writes and reads
 * through the store. Small helpers reach the same key with raw registry calls, to see or prepare
 * what the store's own interface would not show. Where waiting matters, a second thread takes the
 * named profile mutex and events fix the order in which the two threads proceed.
 */
#include "platform/windows/registry_profile_store.h"

#include <windows.h>
#include <sddl.h>

#include <string>

#include "platform/error_constants.h"
#include "platform/error_record.h"
#include "scratch_driver.h"
#include "tests/support/key_access.h"
#include "platform/windows/unique_handles.h"
#include "tests/support/test_report.h"
#include "worker_thread.h"

using pextor::ErrorRecord;
using pextor::RegistryProfileStore;

namespace pextor::test {

namespace {

// The device type has to be set before the store is used: ProfileRead on a store without one is
// expected to throw. "Focuser" leads to the "Focuser Drivers" branch, the same one ScratchDriver
// cleans.
RegistryProfileStore FocuserStore() {
  RegistryProfileStore store;
  store.ProfileDeviceType("Focuser");
  return store;
}

// The result of opening the driver's key in the given registry view.
LSTATUS OpenInView(const ScratchDriver& driver, REGSAM view) {
  win::UniqueKey key;
  // The view flag names the 32-bit or 64-bit registry explicitly, so the answer does not depend on
  // the bitness of the test program itself.
  const LSTATUS status =
      ::RegOpenKeyExW(HKEY_LOCAL_MACHINE, driver.KeyPath().c_str(), 0, KEY_READ | view, key.put());
  return status;
}

// Reads the key's unnamed value, which is where the tests expect the description. Any failure,
// including a value of another type or one too long for the buffer, comes back as "<absent>", so a
// comparison fails with a visible marker.
std::wstring DefaultValue(const ScratchDriver& driver) {
  wchar_t buffer[256] = {};
  // Counted in bytes, not characters: 256 wide characters of two bytes give 512. RegGetValueW
  // guarantees the terminating null, so the buffer can be turned into a string directly.
  DWORD bytes = sizeof(buffer);
  const LSTATUS status =
      ::RegGetValueW(HKEY_LOCAL_MACHINE, driver.KeyPath().c_str(), nullptr,
                     RRF_RT_REG_SZ | RRF_SUBKEY_WOW6432KEY, nullptr, buffer, &bytes);
  return status == ERROR_SUCCESS ? std::wstring(buffer) : L"<absent>";
}

// Replaces the key's access list by one written in SDDL.
bool SetKeyAccess(const ScratchDriver& driver, const wchar_t* sddl) {
  win::UniqueKey key;
  // WRITE_DAC is the only right requested, because this must also work on a key whose list
  // currently grants nothing but reading. Windows lets an object's owner change the list even
  // then.
  if (::RegOpenKeyExW(HKEY_LOCAL_MACHINE, driver.KeyPath().c_str(), 0, WRITE_DAC | KEY_WOW64_32KEY,
                      key.put()) != ERROR_SUCCESS) {
    return false;
  }
  // The qualified name selects the overload taking a key handle rather than this function.
  return pextor::test::SetKeyAccess(key.get(), sddl);
}

}  // namespace

PEXTOR_TEST_CASE(written_text_reads_back_exactly) {
  const ScratchDriver driver("RoundTrip");
  RegistryProfileStore store = FocuserStore();
  store.ProfileRegister(driver.Id(), "Round trip");
  const struct {
    const char* name;
    std::string value;
  } cases[] = {
      {"Speed", "200"},
      {"Reversed", " 0"},  // the leading blank of the number's text form stays
      {"Empty", ""},
      {"Unicode", "F\xC3\xBCnf \xE2\x82\xAC"},  // "Fünf €": UTF-8 in, UTF-8 out
      {"Long", std::string(5000, 'x')},
  };
  for (const auto& c : cases) {
    store.ProfileWrite(driver.Id(), c.name, c.value, "");
    ok_eq(store.ProfileRead(driver.Id(), c.name, ""), c.value);
  }
  // Overwrites "200" with a shorter text: if the old tail survived, the read would give "170"
  // instead of "17".
  store.ProfileWrite(driver.Id(), "Speed", "17", "");
  ok_eq(store.ProfileRead(driver.Id(), "Speed", ""), std::string("17"));
}

PEXTOR_TEST_CASE(sub_key_is_a_key_below_the_driver) {
  const ScratchDriver driver("SubKey");
  RegistryProfileStore store = FocuserStore();
  store.ProfileRegister(driver.Id(), "Sub key");
  store.ProfileWrite(driver.Id(), "Speed", "9", "Extra");
  ok_eq(store.ProfileRead(driver.Id(), "Speed", "Extra"), std::string("9"));
  // The same name directly under the driver must stay empty, so a write to a sub key does not leak
  // upwards.
  ok_eq(store.ProfileRead(driver.Id(), "Speed", ""), std::string(""));
  win::UniqueKey key;
  ok_eq(::RegOpenKeyExW(HKEY_LOCAL_MACHINE, (driver.KeyPath() + L"\\Extra").c_str(), 0,
                        KEY_READ | KEY_WOW64_32KEY, key.put()),
        ERROR_SUCCESS);
}

PEXTOR_TEST_CASE(driver_key_lives_in_the_32_bit_view) {
  const ScratchDriver driver("View");
  RegistryProfileStore store = FocuserStore();
  store.ProfileRegister(driver.Id(), "View");
  ok_eq(OpenInView(driver, KEY_WOW64_32KEY), ERROR_SUCCESS);
  // ScratchDriver cleared both views beforehand, so a key found here could only come from this
  // registration. The check needs a 64-bit Windows, since a 32-bit one has a single view.
  ok_eq(OpenInView(driver, KEY_WOW64_64KEY), ERROR_FILE_NOT_FOUND);
}

PEXTOR_TEST_CASE(absent_value_or_key_reads_empty) {
  const ScratchDriver registered("Registered");
  // Constructing a ScratchDriver only deletes, so this key is certain not to exist.
  const ScratchDriver unknown("NeverRegistered");
  RegistryProfileStore store = FocuserStore();
  store.ProfileRegister(registered.Id(), "Registered");
  ok_eq(store.ProfileRead(registered.Id(), "Speed", ""), std::string(""));
  ok_eq(store.ProfileRead(registered.Id(), "Speed", "NoSuchSubKey"), std::string(""));
  ok_eq(store.ProfileRead(unknown.Id(), "Speed", ""), std::string(""));
  ok_eq(OpenInView(unknown, KEY_WOW64_32KEY), ERROR_FILE_NOT_FOUND);  // reading creates nothing
}

PEXTOR_TEST_CASE(register_sets_the_description_every_time) {
  const ScratchDriver driver("Register");
  RegistryProfileStore store = FocuserStore();
  store.ProfileRegister(driver.Id(), "First");
  ok_eq(DefaultValue(driver), L"First");
  // Written between the two registrations to show that the second one updates the existing key
  // instead of recreating it.
  store.ProfileWrite(driver.Id(), "Speed", "5", "");
  store.ProfileRegister(driver.Id(), "Second");
  ok_eq(DefaultValue(driver), L"Second");
  ok_eq(store.ProfileRead(driver.Id(), "Speed", ""), std::string("5"));  // values survive
}

PEXTOR_TEST_CASE(denied_write_is_an_error_record) {
  const ScratchDriver driver("Denied");
  RegistryProfileStore store = FocuserStore();
  store.ProfileRegister(driver.Id(), "Denied");
  // The P blocks entries inherited from the parent key, which could otherwise still grant the
  // write.
  ok_that(SetKeyAccess(driver, L"D:P(A;;KR;;;WD)"));  // everyone may read, nobody may write
  try {
    store.ProfileWrite(driver.Id(), "Speed", "200", "");
    // A negated string literal is false, so getting here without an exception fails the check.
    ok_that(!"ProfileWrite on a read-only key did not fail");
  } catch (const ErrorRecord& e) {
    // ERROR_ACCESS_DENIED is 5, which becomes 0x80070005, or -2147024891 as a signed 32-bit
    // number.
    ok_eq(e.Number(), static_cast<std::int32_t>(HRESULT_FROM_WIN32(ERROR_ACCESS_DENIED)));
    ok_eq(e.Source(), std::string(pextor::ErrorConstants::ErrSource));
    // Only this prefix is compared exactly, because the system's wording after it varies with the
    // Windows language.
    const std::string start =
        "Profile store: cannot write \"Speed\" under Focuser Drivers\\" + driver.Id() + ": ";
    ok_eq(e.Description().substr(0, start.size()), start);
    ok_that(e.Description().size() > start.size());  // the system's message follows
    std::printf("  (message: %s)\n", e.Description().c_str());
  }
  ok_eq(store.ProfileRead(driver.Id(), "Speed", ""), std::string(""));
  SetKeyAccess(driver, L"D:(A;;KA;;;WD)");  // so the key can be removed
}

PEXTOR_TEST_CASE(store_without_device_type_fails) {
  // Deliberately not FocuserStore(), so no device type is set.
  RegistryProfileStore store;
  try {
    store.ProfileRead("PEXTOR.Focuser", "Speed", "");
    ok_that(!"ProfileRead without a device type did not fail");
  } catch (const ErrorRecord& e) {
    ok_eq(e.Source(), std::string(pextor::ErrorConstants::ErrSource));
  }
}

// Another process's profile access, played by a thread holding the mutex for a while.
PEXTOR_TEST_CASE(access_waits_for_the_profile_mutex) {
  const ScratchDriver driver("Mutex");
  RegistryProfileStore store = FocuserStore();
  store.ProfileRegister(driver.Id(), "Mutex");
  const win::UniqueKernelHandle taken(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
  // Set to 1 just before the holder releases the mutex. A write that returned without waiting
  // would most likely find it still 0 during the 200 ms hold.
  volatile LONG released = 0;
  WorkerThread holder([&] {
    const win::UniqueKernelHandle mutex(::CreateMutexW(nullptr, FALSE, L"ASCOMProfileMutex"));
    ::WaitForSingleObject(mutex.get(), INFINITE);
    ::SetEvent(taken.get());
    ::Sleep(200);
    ::InterlockedExchange(&released, 1);
    ::ReleaseMutex(mutex.get());
  });
  ::WaitForSingleObject(taken.get(), INFINITE);
  // Runs only after the event says the mutex is taken; otherwise the write might get in first and
  // prove nothing. The holder must be another thread, as a Windows mutex lets its owning thread
  // acquire it again.
  store.ProfileWrite(driver.Id(), "Speed", "1", "");
  ok_eq(static_cast<long>(released), 1L);
  holder.Join();
}

PEXTOR_TEST_CASE(abandoned_profile_mutex_counts_as_acquired) {
  const ScratchDriver driver("Abandoned");
  RegistryProfileStore store = FocuserStore();
  // Our handle keeps the mutex alive after the owning thread has gone.
  const win::UniqueKernelHandle keep(::CreateMutexW(nullptr, FALSE, L"ASCOMProfileMutex"));
  // Join returns once the thread has ended, so the mutex is already abandoned when the store is
  // called. The next wait on it then reports WAIT_ABANDONED, which still hands over ownership.
  WorkerThread([] {
    // Closed unreleased as the body ends: the thread ends owning it.
    const win::UniqueKernelHandle mutex(::CreateMutexW(nullptr, FALSE, L"ASCOMProfileMutex"));
    ::WaitForSingleObject(mutex.get(), INFINITE);
  }).Join();
  store.ProfileRegister(driver.Id(), "Abandoned");
  store.ProfileWrite(driver.Id(), "Speed", "3", "");
  ok_eq(store.ProfileRead(driver.Id(), "Speed", ""), std::string("3"));
}

}  // namespace pextor::test

namespace pextor::test {

namespace {

// Stores a value of any registry type, bypassing the store, whose ProfileWrite takes only text. An
// existing key is opened, an absent one created; the length is in bytes.
bool SetRaw(const ScratchDriver& driver, const wchar_t* name, DWORD type, const void* data,
            DWORD bytes) {
  win::UniqueKey key;
  if (::RegCreateKeyExW(HKEY_LOCAL_MACHINE, driver.KeyPath().c_str(), 0, nullptr, 0,
                        KEY_SET_VALUE | KEY_WOW64_32KEY, nullptr, key.put(),
                        nullptr) != ERROR_SUCCESS) {
    return false;
  }
  return ::RegSetValueExW(key.get(), name, 0, type, static_cast<const BYTE*>(data), bytes) ==
         ERROR_SUCCESS;
}

}  // namespace

// An option's value as the store holds it: text, a deployment tool's REG_DWORD, absent, and a
// type no option has, which is unreadable with the system's reason.
PEXTOR_TEST_CASE(an_options_value_is_text_or_a_number) {
  const ScratchDriver driver("OptionValue");
  RegistryProfileStore store = FocuserStore();
  store.ProfileRegister(driver.Id(), "OptionValue");
  store.ProfileWrite(driver.Id(), "Text", " 1", "");
  const DWORD one = 1;
  ok_that(SetRaw(driver, L"Number", REG_DWORD, &one, sizeof one));
  const unsigned char bytes[] = {1, 2};
  ok_that(SetRaw(driver, L"Binary", REG_BINARY, bytes, sizeof bytes));

  const StoredValue text = store.ReadValue(driver.Id(), "Text");
  ok_that(text.kind == StoredValue::Kind::Text);
  ok_eq(text.text, std::string(" 1"));
  const StoredValue number = store.ReadValue(driver.Id(), "Number");
  ok_that(number.kind == StoredValue::Kind::Number);
  ok_eq(number.number, 1u);
  ok_that(store.ReadValue(driver.Id(), "Absent").kind == StoredValue::Kind::Absent);
  // A driver without a key gives the same kind as a value absent from an existing key, not an
  // error.
  ok_that(store.ReadValue("PEXTOR.NoSuchDriver", "Text").kind == StoredValue::Kind::Absent);
  const StoredValue binary = store.ReadValue(driver.Id(), "Binary");
  ok_that(binary.kind == StoredValue::Kind::Unreadable);
  // For an unreadable value the text field carries the reason, so it must not be empty.
  ok_that(!binary.text.empty());
}

// Another user of the profile holding its mutex for long: an option is read at once all the
// same (one value is read whole either way), so InterfaceVersion never waits.
PEXTOR_TEST_CASE(an_options_value_is_read_without_the_profile_mutex) {
  const ScratchDriver driver("OptionNoWait");
  RegistryProfileStore store = FocuserStore();
  store.ProfileRegister(driver.Id(), "OptionNoWait");
  store.ProfileWrite(driver.Id(), "AsynchronousMove", " 1", "");
  const win::UniqueKernelHandle taken(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
  // Lets the test end the hold itself. The holder waits at most 10 seconds for it, so a read that
  // did block on the mutex would finish after about 10000 ms and fail the time check instead of
  // hanging.
  const win::UniqueKernelHandle release(::CreateEventW(nullptr, TRUE, FALSE, nullptr));
  WorkerThread holder([&] {
    const win::UniqueKernelHandle mutex(::CreateMutexW(nullptr, FALSE, L"ASCOMProfileMutex"));
    ::WaitForSingleObject(mutex.get(), INFINITE);
    ::SetEvent(taken.get());
    ::WaitForSingleObject(release.get(), 10000);
    ::ReleaseMutex(mutex.get());
  });
  ::WaitForSingleObject(taken.get(), INFINITE);
  const ULONGLONG start = ::GetTickCount64();
  const StoredValue value = store.ReadValue(driver.Id(), "AsynchronousMove");
  const ULONGLONG took = ::GetTickCount64() - start;
  ::SetEvent(release.get());
  // The release event has to be set before this, or the join would sit out the holder's full
  // timeout.
  holder.Join();
  ok_eq(value.text, std::string(" 1"));
  ok(took < 1000, "the read took " + std::to_string(took) + " ms while the mutex was held");
}

}  // namespace pextor::test
