#include "launcher/troubleshooting.h"

#include <array>
#include <string_view>

namespace pextor::launcher {
namespace {

struct Row {
  std::uint32_t code;
  std::string_view remedy;
};

constexpr std::string_view kSettings =
    "The settings were never stored, or a value was changed by hand. Press Setup..., check "
    "the settings and press OK; the message names the setting and what else to do.";
constexpr std::string_view kNotRegistered =
    "The driver is not installed for programs of this bitness. Run the installer again and "
    "allow administrator rights.";

// A runtime error of the driver reaches the client as 0x800A0000 plus its number.
constexpr std::array<Row, 10> kTable = {{
    {0x800A000Du, kSettings},  // 13 Type mismatch
    {0x800A0006u, kSettings},  // 6 Overflow
    {0x800A017Cu, kSettings},  // 380 Invalid property value
    {0x800A0035u,              // 53 File not found
     "The maker's controller library is not installed where the driver looks for it, or not "
     "in the bitness of this program. Install it (the 32-bit one for 32-bit programs, the "
     "64-bit one for 64-bit programs) into one of the two folders named in the message. To "
     "try without hardware, install the simulator instead."},
    {0x800A0030u,  // 48 Error in loading DLL
     "A file of that name is there but cannot be loaded: most often the library of the other "
     "bitness, or a file it needs is missing. Replace it with the right one."},
    {0x800A01C5u,  // 453 Can't find DLL entry point
     "The file is not the PEXTOR controller library, or a version without that function. "
     "Install the maker's current library."},
    {0x80040401u,  // the driver's ErrNotConnected
     "The library was found, but the controller did not answer: check its cable, its power "
     "and the maker's USB driver, then run the test again. With the simulator, "
     "PEXTOR_SIM_PRESENT=0 is set."},
    {0x80040500u,  // a Move longer than "LongestMove" allows
     "Raise Longest move below to 200 or more, or clear it, to run the test."},
    {0x80040154u, kNotRegistered},  // REGDB_E_CLASSNOTREG
    {0x800401F3u, kNotRegistered},  // CO_E_CLASSSTRING: the programmatic id is unknown
}};

}  // namespace

std::string RemedyFor(std::int32_t code) {
  for (const Row& row : kTable) {
    if (row.code == static_cast<std::uint32_t>(code)) return std::string(row.remedy);
  }
  return "See the troubleshooting table on the driver's help page.";
}

}  // namespace pextor::launcher
