/*
 * Serves two web forms, one for the server's own choices and one for the driver's settings, and
 * takes back what was typed into them. Serve gives a GET to a page builder and a POST with the
 * right token to a change method, then redirects the browser to the same page. What a change has
 * to tell the user waits in notes_ until the next page takes it out. The driver's form runs the
 * desktop dialog frmSetup on a view held in memory, while the options beside it are read and
 * stored through launcher.
 */
#include "server/setup_pages.h"

#include <exception>
#include <memory>

#include "launcher/options.h"
#include "platform/error_record.h"
#include "product_identity.h"
#include "server/html_text.h"
#include "server/request_parameters.h"
#include "settings/settings.h"
#include "setup/frm_setup.h"

namespace pextor::alpaca {
namespace {

namespace id = ProductIdentity;
namespace st = settings;

// The setup dialog's window, as the form of a page: filled by frmSetup's load, read by its
// OK. A message box is a line on the page.
class PageSetupView final : public SetupView {
 public:
  // The dialog's controls as plain variables: DevicePage reads them after the load, and
  // ChangeDevice sets them between the load and OK, where a user would type and click.
  std::string caption, speed;
  // 1 is a ticked box, 0 an empty one.
  int reversed = 0, led = 0;
  PwmOption option = PwmOption::None;
  std::vector<std::string> messages;

  void SetCaption(std::string_view text) override { caption = text; }
  void MakeTopmost() override {}
  std::string MotorSpeedText() const override { return speed; }
  void SetMotorSpeedText(std::string_view text) override { speed = text; }
  int CheckValue(SetupCheckBox box) const override {
    // Any box but CheckReversed is taken for the LED's, so a further check box needs a case of its
    // own here and in SetCheckValue.
    return box == SetupCheckBox::CheckReversed ? reversed : led;
  }
  void SetCheckValue(SetupCheckBox box, int value) override {
    (box == SetupCheckBox::CheckReversed ? reversed : led) = value;
  }
  PwmOption SelectedOption() const override { return option; }
  void SelectOption(PwmOption selected) override { option = selected; }
  void Hide() override {}
  void ShowMessageBox(const MessageBoxRequest& request) override {
    // Returns at once, with no one there to click; ChangeDevice moves the texts to notes_ after
    // OK.
    messages.push_back(request.text);
  }
};

// The dialog's surroundings need a shell, but a document opened here would appear on the server's
// computer and not in the user's browser. So nothing is opened, and the result is 0.
class NoShell final : public DesktopShell {
 public:
  int OpenDocument(const std::string&) override { return 0; }
};

// Throws the failure again to learn its type, so the pointer must not be empty: the callers test
// it first. An ErrorRecord gives its text and number, as in "Some text (error 5)"; an exception of
// neither type passes on to the caller.
std::string Describe(const std::exception_ptr& failure) {
  try {
    std::rethrow_exception(failure);
  } catch (const ErrorRecord& error) {
    return error.Description() + " (error " + std::to_string(error.Number()) + ")";
  } catch (const std::exception& error) {
    return error.what();
  }
}

// Stands inside each page, which is why the policy in HtmlResponse has to allow inline styles.
constexpr std::string_view kStyle =
    "body{font-family:sans-serif;max-width:44em;margin:1em auto;padding:0 1em}"
    "fieldset{margin:.8em 0}label{display:block;margin:.3em 0}"
    ".note{background:#eef;padding:.4em}.hint{color:#555;font-size:90%}"
    "pre{background:#f4f4f4;padding:.5em;white-space:pre-wrap}";

// Escapes the title only. The body goes in as it is, so the caller has to put each text in it that
// is not markup through Html. With refresh the browser loads the page again after one second.
std::string Page(const std::string& title, const std::string& body, bool refresh) {
  return "<!DOCTYPE html>\n<html lang=\"en\"><head><meta charset=\"utf-8\">" +
         std::string(refresh ? "<meta http-equiv=\"refresh\" content=\"1\">" : "") + "<title>" +
         Html(title) + "</title><style>" + std::string(kStyle) + "</style></head><body>\n" + body +
         "</body></html>\n";
}

Response HtmlResponse(unsigned version, http::status status, std::string body) {
  Response response{status, version};
  response.set(http::field::content_type, "text/html; charset=utf-8");
  // A page holds the token, the present settings and notes that are shown once, so a browser must
  // not keep a copy to show later.
  response.set(http::field::cache_control, "no-store");
  // The pages must not be shown inside another site's frame.
  response.set("X-Frame-Options", "DENY");
  // Nothing but the inline style is let in: a script or picture added to a page stays blocked
  // until this policy names it. Forms may go only to this server.
  response.set(
      "Content-Security-Policy",
      "default-src 'none'; style-src 'unsafe-inline'; form-action 'self'; frame-ancestors 'none'");
  response.body() = std::move(body);
  return response;
}

// On a 303 the browser fetches path with GET, so reloading the page afterwards does not send the
// form a second time.
Response SeeOther(unsigned version, std::string_view path) {
  Response response{http::status::see_other, version};
  response.set(http::field::location, path);
  response.set(http::field::content_type, "text/plain");
  response.body() = "See " + std::string(path) + "\n";
  return response;
}

std::string Notes(const std::vector<std::string>& notes) {
  std::string html;
  // Notes are kept as plain text and escaped only here; some repeat what the user typed, such as a
  // bad address.
  for (const std::string& note : notes) html += "<p class=\"note\">" + Html(note) + "</p>\n";
  return html;
}

// The blank in front keeps the word apart from the attribute before it.
std::string Checked(bool on) { return on ? " checked" : ""; }

// The Options part as PEXTOR Focuser Setup shows it, row by row from the options' table: a
// check box for a switch, a field for a number, and the text under each.
std::string OptionFields(const launcher::DriverOptions& options) {
  std::string fields;
  // The rows' names are also the names of the fields, and ChangeDevice looks the fields up by
  // them. A row added to the table is thus both shown and stored without more code here.
  for (const st::OptionRow& row : st::kOptions) {
    const std::string name(row.name);
    if (row.kind == st::OptionKind::Switch) {
      fields += "<label><input type=\"checkbox\" name=\"" + name + "\" value=\"1\"" +
                Checked(options.On(row.name)) + "> " + Html(row.label) + "</label>\n";
    } else {
      // A value equal to the default leaves the field empty: with a default of 10, a stored 10
      // shows nothing and a stored 12 shows 12.
      const std::int32_t value = options.Of(row.name);
      fields += "<label>" + Html(row.label) + ": <input name=\"" + name +
                "\" size=\"10\" value=\"" +
                (value != row.byDefault ? std::to_string(value) : std::string()) + "\"></label>\n";
    }
    fields += "<p class=\"hint\">" + Html(row.setupText) +
              (row.name == st::OptionAsynchronousMove ? " (This server's Move always does.)" : "") +
              "</p>\n";
  }
  return fields;
}

}  // namespace

SetupPages::SetupPages(Surroundings surroundings, std::string token)
    : surroundings_(std::move(surroundings)), token_(std::move(token)) {}

bool SetupPages::IsSetupPath(std::string_view path) {
  // The slash in the second test keeps a path such as "/setups" out. More paths pass here than
  // there are pages; Serve refuses the rest.
  return path == "/setup" || path.starts_with("/setup/");
}

Response SetupPages::Serve(const Request& request, std::string_view path) {
  const unsigned version = request.version();
  const bool server = path == kServerPath;
  const bool device = path == kDevicePath;
  if (!server && !device) {
    return HtmlResponse(version, http::status::forbidden,
                        Page("Forbidden", "<p>There is no setup page here.</p>", false));
  }
  // A GET needs no token, but it does change something: the page it builds empties notes_.
  if (request.method() == http::verb::get)
    return server ? ServerPage(version) : DevicePage(version);
  if (request.method() != http::verb::post) {
    Response refused = HtmlResponse(version, http::status::method_not_allowed,
                                    Page("Not allowed", "<p>Use GET or POST.</p>", false));
    // HTTP asks that a 405 answer name the methods that are allowed.
    refused.set(http::field::allow, "GET, POST");
    return refused;
  }
  RequestParameters form;
  try {
    form = RequestParameters::Decode(request.body(), RequestParameters::KeyMatch::Exact);
  } catch (const BadRequest&) {
  }
  // The token shows that the form came from a page built by this server. A form without the field
  // gives an empty optional, which is unequal to any string, so it is refused as well.
  if (form.Find("token") != token_) {
    return HtmlResponse(version, http::status::forbidden,
                        Page("Forbidden",
                             "<p>The form is not one of this server's pages: "
                             "open the setup page again.</p>",
                             false));
  }
  if (server) {
    ChangeServer(form);
  } else {
    ChangeDevice(form);
  }
  // Sent whether the change worked or not; the outcome is in notes_, for the page this leads to.
  return SeeOther(version, path);
}

Response SetupPages::ServerPage(unsigned version) {
  const ServingInfo serving = surroundings_.serving();
  const std::string title = "PEXTOR Alpaca Server";
  // The exchange leaves notes_ empty, so a note is shown once. Both pages draw on the same notes_,
  // and the one asked for first shows them.
  std::string body = "<h1>" + Html(title) + "</h1>\n" + Notes(std::exchange(notes_, {}));
  body += "<p>Version " + std::to_string(id::Major) + "." + std::to_string(id::Minor) + "." +
          std::to_string(id::Revision) + ". Serves the focuser " + Html(id::Description) +
          " on address " + Html(serving.address) + ", port " + std::to_string(serving.port) +
          "; discovery on UDP port " + std::to_string(serving.discoveryPort) + ".</p>\n";
  body += std::string("<p>Other computers ") + (serving.networkAccess ? "may" : "may not") +
          " connect.</p>\n";
  body += "<p><a href=\"" + std::string(kDevicePath) + "\">Focuser setup</a></p>\n";
  // The names of the fields below are the ones ChangeServer looks up; rename them in both places.
  body += "<form method=\"post\" action=\"" + std::string(kServerPath) +
          "\">\n"
          "<input type=\"hidden\" name=\"token\" value=\"" +
          Html(token_) +
          "\">\n"
          "<label><input type=\"checkbox\" name=\"NetworkAccess\" value=\"1\"" +
          Checked(serving.networkAccess) +
          "> Other computers may connect</label>\n"
          "<label>Only these addresses or networks (empty: every computer): <input "
          "name=\"AllowedAddresses\" size=\"40\" value=\"" +
          Html(AllowListText(serving.allowed)) +
          "\"></label>\n"
          "<label>Port: <input name=\"Port\" size=\"6\" value=\"" +
          std::to_string(serving.port) +
          "\"></label>\n<label>Discovery port: <input name=\"DiscoveryPort\" size=\"6\" value=\"" +
          std::to_string(serving.discoveryPort) +
          "\"></label>\n"
          "<p class=\"hint\">Network access and the list apply at once; a new port at the "
          "server's next start.</p>\n<button type=\"submit\">Store</button>\n</form>\n";
  return HtmlResponse(version, http::status::ok, Page(title, body, false));
}

// Stores all or nothing: each check that fails leaves a note and returns before changeChoices is
// reached, so one bad field holds back the good ones too.
void SetupPages::ChangeServer(const RequestParameters& form) {
  ServerChoices choices;
  const ServingInfo serving = surroundings_.serving();
  choices.port = serving.port;
  choices.discoveryPort = serving.discoveryPort;
  // A browser does not send a box that is not ticked, so an absent field means no.
  choices.networkAccess = form.Find("NetworkAccess") == "1";
  std::string bad;
  // A missing or empty field is no mistake here: it gives an empty list, and bad stays unused.
  const std::optional<std::vector<std::string>> allowed =
      AllowListOfText(form.Find("AllowedAddresses").value_or(""), &bad);
  if (!allowed) {
    notes_.push_back("\"" + bad +
                     "\" is neither an address nor a network (such as 192.168.1.20 "
                     "or 192.168.1.0/24): nothing was stored.");
    return;
  }
  choices.allowed = *allowed;
  // The pointers lead into choices, so a good number lands there directly, and comparing them
  // tells which port a message is about. "8080" is taken; "0", "70000" and an empty field are
  // refused.
  for (const auto& [key, port] :
       {std::pair{"Port", &choices.port}, std::pair{"DiscoveryPort", &choices.discoveryPort}}) {
    const std::optional<std::int32_t> typed = Int32OfText(form.Find(key).value_or(""));
    if (!typed || *typed < 1 || *typed > 65535) {
      notes_.push_back(std::string("The ") + (port == &choices.port ? "port" : "discovery port") +
                       " is a whole number from 1 to 65535: nothing was stored.");
      return;
    }
    *port = static_cast<std::uint16_t>(*typed);
  }
  // What changeChoices returns takes the place of the notes and is shown after the redirect.
  notes_ = surroundings_.changeChoices(choices);
}

// Loads the dialog for each page only to fill view and never presses its OK. Problems on the way
// become notes, so the user still gets a form.
Response SetupPages::DevicePage(unsigned version) {
  PageSetupView view;
  NoShell shell;
  frmSetup dialog;
  dialog.m_DriverID = std::string(id::DriverID);
  // Taken out at the start, so that what goes wrong while this page is built joins the earlier
  // notes on it and does not wait for the next one.
  std::vector<std::string> notes = std::exchange(notes_, {});
  dialog.Form_Load(view, SetupSurroundings{surroundings_.identity, surroundings_.profiles, shell});
  // A failed load does not end the page: the form shows what view has received until then.
  if (const std::exception_ptr failure = dialog.TakeFailure()) notes.push_back(Describe(failure));
  dialog.Unload();
  launcher::DriverOptions options;
  // After an ErrorRecord options still has the values it was created with, and the fields are
  // built from those.
  try {
    const std::unique_ptr<ProfileStore> store = surroundings_.profiles.CreateProfileStore();
    store->ProfileDeviceType(id::DeviceType);
    options =
        launcher::ReadOptions(*store, [&](const std::string& line) { notes.push_back(line); });
  } catch (const ErrorRecord& error) {
    notes.push_back(error.Description());
  }
  MotorTest& test = surroundings_.motorTest;
  // The label is also the value the form sends, and ChangeDevice compares it with "16x", "4x" and
  // "1x"; a new wording has to be changed there too.
  const auto radio = [&](PwmOption option, std::string_view label) {
    return "<label><input type=\"radio\" name=\"PWMFreq\" value=\"" + std::string(label) + "\"" +
           Checked(view.option == option) + "> " + std::string(label) + "</label>\n";
  };
  std::string body = "<h1>" + Html(view.caption) + "</h1>\n" + Notes(notes);
  // Both buttons are named do, and a browser sends only the one pressed, which is how ChangeDevice
  // tells OK from the motor test. The test's button is off while a test runs, but a page opened
  // earlier can still send it, so ChangeDevice looks at the result of Start.
  body += "<form method=\"post\" action=\"" + std::string(kDevicePath) +
          "\">\n"
          "<input type=\"hidden\" name=\"token\" value=\"" +
          Html(token_) +
          "\">\n"
          "<label><input type=\"checkbox\" name=\"Reversed\" value=\"1\"" +
          Checked(view.reversed == 1) +
          "> Reverse In / Out</label>\n"
          "<label>Motor Speed (0-255) <input name=\"Speed\" size=\"6\" value=\"" +
          Html(view.speed) + "\"></label>\n<fieldset><legend>PWM Frequency</legend>\n" +
          radio(PwmOption::Option1, "16x") + radio(PwmOption::Option2, "4x") +
          radio(PwmOption::Option3, "1x") +
          "</fieldset>\n"
          "<label><input type=\"checkbox\" name=\"LEDEnabled\" value=\"1\"" +
          Checked(view.led == 1) +
          "> LED Enabled</label>\n"
          "<fieldset><legend>Options, for every program that uses the driver</legend>\n" +
          OptionFields(options) +
          "</fieldset>\n"
          "<button type=\"submit\" name=\"do\" value=\"ok\" id=\"ok\">OK</button>\n"
          "<button type=\"submit\" name=\"do\" value=\"motortest\" id=\"motortest\"" +
          std::string(test.Running() ? " disabled" : "") + ">Run motor test</button>\n</form>\n";
  // The lines stay after the test has ended; the "..." under them shows that it is still running.
  if (test.Running() || !test.Lines().empty()) {
    std::string lines;
    for (const std::string& line : test.Lines()) lines += Html(line) + "\n";
    body += "<h2>Motor test</h2>\n<pre id=\"motortestlines\">" + lines +
            (test.Running() ? "..." : "") + "</pre>\n";
  }
  // Refreshes only while the test runs, so the first page built after its end is also the last one
  // the browser loads by itself.
  return HtmlResponse(version, http::status::ok, Page(view.caption, body, test.Running()));
}

void SetupPages::ChangeDevice(const RequestParameters& form) {
  // This button stores nothing: what was typed into the other fields is dropped, and the test gets
  // the options that are in the profile.
  if (form.Find("do") == "motortest") {
    const auto say = [&](const std::string& line) { notes_.push_back(line); };
    try {
      const std::unique_ptr<ProfileStore> store = surroundings_.profiles.CreateProfileStore();
      store->ProfileDeviceType(id::DeviceType);
      // False from Start is told to the user as a test that is already running; the request still
      // ends in the normal redirect.
      if (!surroundings_.motorTest.Start(launcher::ReadOptions(*store, say))) {
        notes_.push_back("A motor test is running.");
      }
    } catch (const ErrorRecord& error) {
      say(error.Description());
    }
    return;
  }
  // As the dialog: loaded from the profile, changed as the user changed it, leaving the
  // speed field (which keeps it in range), then OK.
  PageSetupView view;
  NoShell shell;
  frmSetup dialog;
  dialog.m_DriverID = std::string(id::DriverID);
  dialog.Form_Load(view, SetupSurroundings{surroundings_.identity, surroundings_.profiles, shell});
  // Without a complete load, OK could write back fields that were never filled. So the method ends
  // here, before the dialog's settings and before the options.
  if (const std::exception_ptr failure = dialog.TakeFailure()) {
    notes_.push_back(Describe(failure));
    dialog.Unload();
    return;
  }
  // The order counts: the typed text has to be in view before MotorSpeed_LostFocus looks at it,
  // and OK has to come after that, to store the corrected speed.
  view.speed = form.Find("Speed").value_or("");
  dialog.MotorSpeed_LostFocus();
  view.reversed = form.Find("Reversed") == "1" ? 1 : 0;
  view.led = form.Find("LEDEnabled") == "1" ? 1 : 0;
  const std::string pwm = form.Find("PWMFreq").value_or("");
  // No choice or an unknown text gives None, and the dialog's OK decides what to do with it.
  view.option = pwm == "16x"  ? PwmOption::Option1
                : pwm == "4x" ? PwmOption::Option2
                : pwm == "1x" ? PwmOption::Option3
                              : PwmOption::None;
  dialog.cmdOK_Click();
  // Both results are asked for before Unload ends the dialog.
  const std::exception_ptr failure = dialog.TakeFailure();
  const bool stored = dialog.Stored();
  dialog.Unload();
  // The dialog's own messages come first, in the order it gave them, then the outcome.
  for (const std::string& message : view.messages) notes_.push_back(message);
  if (failure) notes_.push_back("The settings were not all stored: " + Describe(failure));
  if (stored) notes_.push_back("The settings are stored.");

  const auto say = [&](const std::string& line) { notes_.push_back(line); };
  // Reached whatever came of the dialog's OK: the options are stored on their own, so they can
  // succeed where the settings above failed, or the other way round.
  try {
    const std::unique_ptr<ProfileStore> store = surroundings_.profiles.CreateProfileStore();
    store->ProfileDeviceType(id::DeviceType);
    const launcher::DriverOptions now = launcher::ReadOptions(*store, say);
    for (const st::OptionRow& row : st::kOptions) {
      std::optional<std::int32_t> value;
      if (row.kind == st::OptionKind::Switch) {
        // As with the boxes above, a switch that is missing from the form is off.
        value = form.Find(row.name) == "1" ? 1 : 0;
      } else {
        value = launcher::NumberOfText(row, form.Find(row.name).value_or(""));
        // PEXTOR Focuser Setup's words for the same mistake.
        if (!value) say(launcher::NumberFieldRule(row));
      }
      // Only a value that differs from the stored one is written, so pressing OK on an unchanged
      // form leaves the options in the profile as they are.
      if (value && *value != now.Of(row.name)) {
        launcher::StoreOption(*store, row.name, *value, say);
      }
    }
  } catch (const ErrorRecord& error) {
    // An ErrorRecord from the store ends the loop, so the rows after it are not tried; the user
    // reads the reason on the next page.
    say(error.Description());
  }
}

}  // namespace pextor::alpaca
