// Put in front of each JScript client of the tests (cscript here has no include), by
// script_with_prelude in wine_lib.sh.

// The type of a value as JScript names it. Windows' JScript says "date" for an automation
// date; Wine's refuses typeof on one (0x80004001) but converts it to a Date: both say "date".
function kind(value) {
  try {
    return typeof value;
  } catch (e) {
    if (!isNaN(new Date(value).getTime())) return "date";
    throw e;
  }
}
