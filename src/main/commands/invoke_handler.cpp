/*
 * Routes a named call from the page to one of a fixed set of functions and settles the call with
 * what that function returns. A call is looked up by name, its arguments are decoded against the
 * keys listed for that name, and the body then runs either immediately or on the blocking pool.
 * The bodies are thin adapters: they pick values out of Args, add the data folder, credential
 * store or backup places, and forward to the feature modules. The key arrays and the table have
 * static storage, which the pooled path depends on because it keeps pointers and views into them.
 */
#include "main/commands/invoke_handler.h"

#include <exception>
#include <utility>

#include "main/backups/app_backups.h"
#include "shell/credentials/credential_store.h"
#include "ifood_orders/ifood_api.h"
#include "payment_settings/pix_integration.h"
#include "pix_payment/pix_charges.h"
#include "plugpag_payment/plugpag_payment.h"
#include "point_payment/point_commands.h"
#include "shell/answer.h"
#include "shell/runtime.h"
#include "main/usage/activity_report.h"

namespace quintavo::commands {
namespace {

using shell::AppHandle;
using shell::Responder;
using shell::Result;
using shell::Status;

// Argument keys of each command, in decoding order.
constexpr ArgumentKey kDest[] = {{"dest", Kind::Text}};
// The names here are repeated as string literals in the bodies. A mismatch still compiles and
// shows up only when the body runs, as the logic_error thrown by Args::find.
constexpr ArgumentKey kSrc[] = {{"src", Kind::Text}};
constexpr ArgumentKey kSrcFallback[] = {{"src", Kind::Text}, {"fallbackEncoding", Kind::OptionalText}};
// Order decides which key is reported when several are wrong: a call with neither key is refused
// for "dest".
constexpr ArgumentKey kDestContents[] = {{"dest", Kind::Text}, {"contents", Kind::Text}};
constexpr ArgumentKey kDestBase64[] = {{"dest", Kind::Text}, {"base64Contents", Kind::Text}};
constexpr ArgumentKey kFolder[] = {{"folder", Kind::Text}};
constexpr ArgumentKey kConfig[] = {{"config", Kind::Record}};
// A missing or null description decodes to no text, while a description of another type, such as
// 5, is refused.
constexpr ArgumentKey kAmountDescription[] = {{"amount", Kind::Number}, {"description", Kind::OptionalText}};
constexpr ArgumentKey kPaymentId[] = {{"paymentId", Kind::Text}};
constexpr ArgumentKey kEventLabel[] = {{"event", Kind::Text}, {"operatorLabel", Kind::OptionalText}};
// Amount is checked first, so a call without an amount and with 1.5 installments is refused for
// "amount".
constexpr ArgumentKey kPlugPagPayment[] = {
    {"amount", Kind::Number}, {"method", Kind::Text}, {"installments", Kind::Count}, {"reference", Kind::Text}};
constexpr ArgumentKey kTerminalId[] = {{"terminalId", Kind::Text}};
constexpr ArgumentKey kAmountReference[] = {{"amount", Kind::Number}, {"externalReference", Kind::Text}};
constexpr ArgumentKey kOrderId[] = {{"orderId", Kind::Text}};
constexpr ArgumentKey kEventIds[] = {{"eventIds", Kind::TextList}};

// For commands without arguments: decoding loops zero times and succeeds whatever keys the object
// holds.
constexpr std::span<const ArgumentKey> none() { return {}; }

// ---- File commands -------------------------------------------------------

Result<Json> auto_backup(AppHandle& app, const Args&) { return backups::auto_backup(backups::places_of(app)); }

Result<Json> get_app_info(AppHandle& app, const Args&) { return backups::get_app_info(backups::places_of(app)); }

Result<Json> export_backup(AppHandle& app, const Args& a) {
  return backups::export_backup(backups::places_of(app), a.text("dest"));
}

Result<Json> import_backup(AppHandle& app, const Args& a) {
  // The gate stays in a local for the whole import, since import_backup is handed only the result
  // of gate.get().
  auto gate = backups::database_gate(app);
  return backups::import_backup(backups::places_of(app), gate.get(), backups::known_migrations(), a.text("src"));
}

Result<Json> export_text_file(AppHandle& app, const Args& a) {
  return backups::export_text_file(backups::places_of(app), a.text("dest"), a.text("contents"));
}

// `fallbackEncoding` "windows-1252" reads a file that is not UTF-8 in that code page.
Result<Json> import_text_file(AppHandle&, const Args& a) {
  // Missing and null both arrive as an empty optional and select the strict UTF-8 import.
  const auto& fallback = a.optional_text("fallbackEncoding");
  if (!fallback) return backups::import_text_file(a.text("src"));
  // The comparison is exact, so "Windows-1252" is refused too. It comes before the import, so an
  // unknown encoding is reported even when the source file does not exist.
  if (*fallback != "windows-1252") {
    return Status::failure(argument_error("import_text_file", "fallbackEncoding", "codificação desconhecida"));
  }
  return backups::import_text_file(a.text("src"), backups::TextFallback::Windows1252);
}

Result<Json> export_binary_file(AppHandle& app, const Args& a) {
  return backups::export_binary_file(backups::places_of(app), a.text("dest"), a.text("base64Contents"));
}

Result<Json> auto_backup_if_due(AppHandle& app, const Args&) {
  return backups::auto_backup_if_due(backups::places_of(app));
}

Result<Json> backup_to_cloud_folder(AppHandle& app, const Args& a) {
  return backups::backup_to_cloud_folder(backups::places_of(app), a.text("folder"));
}

// ---- PIX settings and charges, Point terminals ---------------------------

Result<Json> get_pix_integration(AppHandle& app, const Args&) {
  return payment_settings::get_pix_integration(app.data_dir());
}

Result<Json> save_pix_integration(AppHandle& app, const Args& a) {
  // Argument decoding has only established that "config" is an object; its fields are decoded
  // here. A failure is wrapped as an argument error, so the page sees the same form as for a wrong
  // type, and nothing is saved.
  auto decoded = payment_settings::decode_pix_integration(a.record("config"));
  if (!decoded.is_ok()) return Status::failure(argument_error("save_pix_integration", "config", decoded.message()));
  // The decoded record is moved out, so it must not be read after this call.
  return payment_settings::save_pix_integration(app.data_dir(), std::move(*decoded));
}

// ---- Bodies that wait on a provider, the terminal or its library ----------
// They run on the blocking pool, so neither the window nor a worker waits.

Result<Json> create_pix_charge(AppHandle& app, const Args& a) {
  return pix::create_pix_charge(app.data_dir(), a.number("amount"), a.optional_text("description"));
}

Result<Json> check_pix_charge(AppHandle& app, const Args& a) {
  return pix::check_pix_charge(app.data_dir(), a.text("paymentId"));
}

Result<Json> list_mp_point_terminals(AppHandle& app, const Args&) {
  return point::list_mp_point_terminals(app.data_dir());
}

Result<Json> setup_mp_point_terminal(AppHandle& app, const Args& a) {
  return point::setup_mp_point_terminal(app.data_dir(), a.text("terminalId"));
}

Result<Json> create_mp_point_order(AppHandle& app, const Args& a) {
  return point::create_mp_point_order(app.data_dir(), a.number("amount"), a.text("externalReference"));
}

Result<Json> check_mp_point_order(AppHandle& app, const Args& a) {
  return point::check_mp_point_order(app.data_dir(), a.text("orderId"));
}

Result<Json> cancel_mp_point_order(AppHandle& app, const Args& a) {
  return point::cancel_mp_point_order(app.data_dir(), a.text("orderId"));
}

// ---- PlugPag card terminal -------------------------------------------------

Result<Json> check_plugpag(AppHandle& app, const Args&) { return plugpag::check_plugpag(app.data_dir()); }

Result<Json> create_plugpag_payment(AppHandle& app, const Args& a) {
  // The braces fill the request by position: amount, method, installments, reference. Method and
  // reference are both text, so swapping them would still compile.
  return plugpag::pay_with_plugpag(app.data_dir(),
                                   {a.number("amount"), a.text("method"), a.count("installments"), a.text("reference")});
}

// ---- iFood ---------------------------------------------------------------

ifood::IfoodContext ifood_context(AppHandle& app) { return {app.data_dir(), &shell::system_credential_store()}; }

Result<Json> get_ifood_integration(AppHandle& app, const Args&) {
  return ifood::get_ifood_integration(app.data_dir(), shell::system_credential_store());
}

Result<Json> save_ifood_integration(AppHandle& app, const Args& a) {
  // As with the PIX settings, a bad field inside the record is reported under "config" and stops
  // the call before the credential store is passed on.
  auto config = ifood::decode_ifood_config(a.record("config"));
  if (!config.is_ok()) return Status::failure(argument_error("save_ifood_integration", "config", config.message()));
  return ifood::save_ifood_integration(app.data_dir(), shell::system_credential_store(), std::move(*config));
}

Result<Json> poll_ifood_events(AppHandle& app, const Args&) { return ifood::poll_ifood_events(ifood_context(app)); }

Result<Json> acknowledge_ifood_events(AppHandle& app, const Args& a) {
  // An empty list decodes successfully, so it reaches this call like any other.
  return ifood::acknowledge_ifood_events(ifood_context(app), a.texts("eventIds"));
}

Result<Json> confirm_ifood_order(AppHandle& app, const Args& a) {
  return ifood::confirm_ifood_order(ifood_context(app), a.text("orderId"));
}

Result<Json> get_ifood_order_details(AppHandle& app, const Args& a) {
  return ifood::get_ifood_order_details(ifood_context(app), a.text("orderId"));
}

// ---- Usage reports -------------------------------------------------------

Result<Json> report_app_activity(AppHandle& app, const Args& a) {
  // The version comes from the application's configuration, not from the page, which supplies only
  // the event and an optional label.
  return usage::report_app_activity(app.data_dir(), app.config().version, a.text("event"), a.optional_text("operatorLabel"),
                                    usage::default_destination());
}

// This helper and the next fix the thread in the entry's name, so each table row shows where its
// body runs. Being constexpr, they let the table be built at compile time.
constexpr Command main_command(std::string_view name, std::span<const ArgumentKey> keys, Body body) {
  return Command{name, keys, Runs::Main, body};
}
constexpr Command blocking_command(std::string_view name, std::span<const ArgumentKey> keys, Body body) {
  return Command{name, keys, Runs::Blocking, body};
}

// Names must be unique: the lookup stops at the first match, so a second entry with the same name
// could not be reached. A body that waits or copies much data belongs among the blocking ones,
// because a main body holds up the calling thread until it returns.
constexpr Command kCommands[] = {
    blocking_command("auto_backup", none(), auto_backup),
    main_command("get_app_info", none(), get_app_info),
    blocking_command("export_backup", kDest, export_backup),
    blocking_command("import_backup", kSrc, import_backup),
    main_command("export_text_file", kDestContents, export_text_file),
    main_command("import_text_file", kSrcFallback, import_text_file),
    main_command("export_binary_file", kDestBase64, export_binary_file),
    blocking_command("auto_backup_if_due", none(), auto_backup_if_due),
    blocking_command("backup_to_cloud_folder", kFolder, backup_to_cloud_folder),
    main_command("get_pix_integration", none(), get_pix_integration),
    main_command("save_pix_integration", kConfig, save_pix_integration),
    blocking_command("create_pix_charge", kAmountDescription, create_pix_charge),
    blocking_command("check_pix_charge", kPaymentId, check_pix_charge),
    blocking_command("report_app_activity", kEventLabel, report_app_activity),
    blocking_command("check_plugpag", none(), check_plugpag),
    blocking_command("create_plugpag_payment", kPlugPagPayment, create_plugpag_payment),
    blocking_command("list_mp_point_terminals", none(), list_mp_point_terminals),
    blocking_command("setup_mp_point_terminal", kTerminalId, setup_mp_point_terminal),
    blocking_command("create_mp_point_order", kAmountReference, create_mp_point_order),
    blocking_command("check_mp_point_order", kOrderId, check_mp_point_order),
    blocking_command("cancel_mp_point_order", kOrderId, cancel_mp_point_order),
    main_command("get_ifood_integration", none(), get_ifood_integration),
    main_command("save_ifood_integration", kConfig, save_ifood_integration),
    blocking_command("poll_ifood_events", none(), poll_ifood_events),
    blocking_command("confirm_ifood_order", kOrderId, confirm_ifood_order),
    blocking_command("get_ifood_order_details", kOrderId, get_ifood_order_details),
    // Acknowledges the events the page has finished with (polling no longer does).
    blocking_command("acknowledge_ifood_events", kEventIds, acknowledge_ifood_events),
};

// Returns a pointer into the static table, valid for the life of the program, or null for an
// unknown name.
const Command* find_command(std::string_view name) {
  // string_view equality compares the lengths before any byte.
  for (const auto& command : kCommands)
    if (command.name == name) return &command;
  return nullptr;
}

// Runs a decoded body and settles the call with its result.
void run(const Command& command, AppHandle& app, const Args& args, Responder& responder) {
  // An exception must not leave this function, or the call would stay unsettled. A key missing
  // from the table's list, for instance, throws in Args::find and becomes a rejection with that
  // text.
  try {
    responder.settle(shell::answer(command.body(app, args)));
  } catch (const std::exception& e) {
    responder.reject(e.what());
  } catch (...) {
    // Something thrown that is not a std::exception carries no message to read, so a fixed one is
    // sent.
    responder.reject("Erro interno inesperado");
  }
}

}  // namespace

std::span<const Command> command_table() { return kCommands; }

bool invoke_handler(AppHandle& app, shell::Call& call) {
  const Command* command = find_command(call.name);
  // The responder has not been used yet, so the caller can still offer the call elsewhere or
  // refuse it.
  if (!command) return false;
  auto decoded = decode_arguments(command->name, command->keys, call.args);
  // Bad arguments are answered on the calling thread, even for a blocking command, so no pool work
  // is queued for them. The result is true because the call has been answered.
  if (!decoded.is_ok()) {
    call.responder.settle(Outcome::from(decoded.status()));
    return true;
  }
  if (command->runs == Runs::Main) {
    // The body finishes before this returns, so passing the local arguments by reference is
    // enough.
    run(*command, app, *decoded, call.responder);
  } else {
    // The task can outlive this function, so it owns what it needs: the arguments are moved in and
    // the responder is copied. The command pointer refers to the static table, as do the key views
    // inside the arguments. The application is held by address and must outlive the task. The
    // lambda is mutable because run takes the responder by non-const reference.
    shell::Runtime::instance().spawn_blocking(
        [command, app = &app, args = std::move(*decoded), responder = call.responder]() mutable {
          run(*command, *app, args, responder);
        });
  }
  // For a blocking command this means the call has been taken over, not that it is finished; its
  // answer comes later from the pool.
  return true;
}

}  // namespace quintavo::commands
