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
#include "shell/runtime.h"
#include "main/usage/activity_report.h"

namespace quintavo::commands {
namespace {

using shell::AppHandle;
using shell::Responder;

// Argument keys of each command, in decoding order.
constexpr ArgumentKey kDest[] = {{"dest", Kind::Text}};
constexpr ArgumentKey kSrc[] = {{"src", Kind::Text}};
constexpr ArgumentKey kDestContents[] = {{"dest", Kind::Text}, {"contents", Kind::Text}};
constexpr ArgumentKey kDestBase64[] = {{"dest", Kind::Text}, {"base64Contents", Kind::Text}};
constexpr ArgumentKey kFolder[] = {{"folder", Kind::Text}};
constexpr ArgumentKey kConfig[] = {{"config", Kind::Record}};
constexpr ArgumentKey kAmountDescription[] = {{"amount", Kind::Number}, {"description", Kind::OptionalText}};
constexpr ArgumentKey kPaymentId[] = {{"paymentId", Kind::Text}};
constexpr ArgumentKey kEventLabel[] = {{"event", Kind::Text}, {"operatorLabel", Kind::OptionalText}};
constexpr ArgumentKey kPlugPagPayment[] = {
    {"amount", Kind::Number}, {"method", Kind::Text}, {"installments", Kind::Count}, {"reference", Kind::Text}};
constexpr ArgumentKey kTerminalId[] = {{"terminalId", Kind::Text}};
constexpr ArgumentKey kAmountReference[] = {{"amount", Kind::Number}, {"externalReference", Kind::Text}};
constexpr ArgumentKey kOrderId[] = {{"orderId", Kind::Text}};
constexpr ArgumentKey kEventIds[] = {{"eventIds", Kind::TextList}};

constexpr std::span<const ArgumentKey> none() { return {}; }

// ---- File commands -------------------------------------------------------

Outcome auto_backup(AppHandle& app, const Args&) { return backups::auto_backup(backups::places_of(app)); }

Outcome get_app_info(AppHandle& app, const Args&) { return backups::get_app_info(backups::places_of(app)); }

Outcome export_backup(AppHandle& app, const Args& a) {
  return backups::export_backup(backups::places_of(app), a.text("dest"));
}

Outcome import_backup(AppHandle& app, const Args& a) {
  auto gate = backups::database_gate(app);
  return backups::import_backup(backups::places_of(app), gate.get(), backups::known_migrations(), a.text("src"));
}

Outcome export_text_file(AppHandle&, const Args& a) {
  return backups::export_text_file(a.text("dest"), a.text("contents"));
}

Outcome import_text_file(AppHandle&, const Args& a) { return backups::import_text_file(a.text("src")); }

Outcome export_binary_file(AppHandle&, const Args& a) {
  return backups::export_binary_file(a.text("dest"), a.text("base64Contents"));
}

Outcome auto_backup_if_due(AppHandle& app, const Args&) {
  return backups::auto_backup_if_due(backups::places_of(app));
}

Outcome backup_to_cloud_folder(AppHandle& app, const Args& a) {
  return backups::backup_to_cloud_folder(backups::places_of(app), a.text("folder"));
}

// ---- PIX settings and charges, Point terminals ---------------------------

Outcome get_pix_integration(AppHandle& app, const Args&) {
  return Outcome::ok(payment_settings::get_pix_integration(app.data_dir()));
}

Outcome save_pix_integration(AppHandle& app, const Args& a) {
  auto decoded = payment_settings::decode_pix_integration(a.record("config"));
  if (!decoded.config) return Outcome::fail(argument_error("save_pix_integration", "config", decoded.error));
  return payment_settings::save_pix_integration(app.data_dir(), std::move(*decoded.config));
}

// ---- Bodies that wait on a provider, the terminal or its library ----------
// They run on the blocking pool, so neither the window nor a worker waits.

Outcome create_pix_charge(AppHandle& app, const Args& a) {
  return pix::create_pix_charge(app.data_dir(), a.number("amount"), a.optional_text("description"));
}

Outcome check_pix_charge(AppHandle& app, const Args& a) {
  return pix::check_pix_charge(app.data_dir(), a.text("paymentId"));
}

Outcome list_mp_point_terminals(AppHandle& app, const Args&) { return point::list_mp_point_terminals(app.data_dir()); }

Outcome setup_mp_point_terminal(AppHandle& app, const Args& a) {
  return point::setup_mp_point_terminal(app.data_dir(), a.text("terminalId"));
}

Outcome create_mp_point_order(AppHandle& app, const Args& a) {
  return point::create_mp_point_order(app.data_dir(), a.number("amount"), a.text("externalReference"));
}

Outcome check_mp_point_order(AppHandle& app, const Args& a) {
  return point::check_mp_point_order(app.data_dir(), a.text("orderId"));
}

Outcome cancel_mp_point_order(AppHandle& app, const Args& a) {
  return point::cancel_mp_point_order(app.data_dir(), a.text("orderId"));
}

// ---- PlugPag card terminal -------------------------------------------------

Outcome check_plugpag(AppHandle& app, const Args&) { return plugpag::check_plugpag(app.data_dir()); }

Outcome create_plugpag_payment(AppHandle& app, const Args& a) {
  return plugpag::pay_with_plugpag(app.data_dir(),
                                   {a.number("amount"), a.text("method"), a.count("installments"), a.text("reference")});
}

// ---- iFood ---------------------------------------------------------------

ifood::IfoodContext ifood_context(AppHandle& app) { return {app.data_dir(), &shell::system_credential_store()}; }

Outcome get_ifood_integration(AppHandle& app, const Args&) {
  return Outcome::ok(ifood::get_ifood_integration(app.data_dir(), shell::system_credential_store()));
}

Outcome save_ifood_integration(AppHandle& app, const Args& a) {
  std::string reason;
  auto config = ifood::decode_ifood_config(a.record("config"), reason);
  if (!config) return Outcome::fail(argument_error("save_ifood_integration", "config", reason));
  return ifood::save_ifood_integration(app.data_dir(), shell::system_credential_store(), std::move(*config));
}

Outcome poll_ifood_events(AppHandle& app, const Args&) { return ifood::poll_ifood_events(ifood_context(app)); }

Outcome acknowledge_ifood_events(AppHandle& app, const Args& a) {
  return ifood::acknowledge_ifood_events(ifood_context(app), a.texts("eventIds"));
}

Outcome confirm_ifood_order(AppHandle& app, const Args& a) {
  return ifood::confirm_ifood_order(ifood_context(app), a.text("orderId"));
}

Outcome get_ifood_order_details(AppHandle& app, const Args& a) {
  return ifood::get_ifood_order_details(ifood_context(app), a.text("orderId"));
}

// ---- Usage reports -------------------------------------------------------

Outcome report_app_activity(AppHandle& app, const Args& a) {
  return usage::report_app_activity(app.data_dir(), app.config().version, a.text("event"), a.optional_text("operatorLabel"),
                                    usage::default_destination());
}

constexpr Command main_command(std::string_view name, std::span<const ArgumentKey> keys, Body body) {
  return Command{name, keys, Runs::Main, body};
}
constexpr Command blocking_command(std::string_view name, std::span<const ArgumentKey> keys, Body body) {
  return Command{name, keys, Runs::Blocking, body};
}

constexpr Command kCommands[] = {
    blocking_command("auto_backup", none(), auto_backup),
    main_command("get_app_info", none(), get_app_info),
    blocking_command("export_backup", kDest, export_backup),
    blocking_command("import_backup", kSrc, import_backup),
    main_command("export_text_file", kDestContents, export_text_file),
    main_command("import_text_file", kSrc, import_text_file),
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

const Command* find_command(std::string_view name) {
  // string_view equality compares the lengths before any byte.
  for (const auto& command : kCommands)
    if (command.name == name) return &command;
  return nullptr;
}

// Runs a decoded body and settles the call with its outcome.
void run(const Command& command, AppHandle& app, const Args& args, Responder& responder) {
  try {
    responder.settle(command.body(app, args));
  } catch (const std::exception& e) {
    responder.reject(e.what());
  } catch (...) {
    responder.reject("Erro interno inesperado");
  }
}

}  // namespace

std::span<const Command> command_table() { return kCommands; }

bool invoke_handler(AppHandle& app, shell::Call& call) {
  const Command* command = find_command(call.name);
  if (!command) return false;
  Args args;
  if (auto error = decode_arguments(command->name, command->keys, call.args, args)) {
    call.responder.reject(std::move(*error));
    return true;
  }
  if (command->runs == Runs::Main) {
    run(*command, app, args, call.responder);
  } else {
    shell::Runtime::instance().spawn_blocking(
        [command, app = &app, args = std::move(args), responder = call.responder]() mutable {
          run(*command, *app, args, responder);
        });
  }
  return true;
}

}  // namespace quintavo::commands
