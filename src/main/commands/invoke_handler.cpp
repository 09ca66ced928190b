#include "main/commands/invoke_handler.h"

#include <exception>
#include <utility>

#include "main/backups/app_backups.h"
#include "shell/credentials/credential_store.h"
#include "shell/http_client/http_client.h"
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

// Each body waits on the provider: it runs on the blocking pool, so no worker waits.
void create_pix_charge(AppHandle& app, const Args& a, Responder responder) {
  shell::http::run_on_blocking_pool(std::move(responder), [dir = app.data_dir(), amount = a.number("amount"),
                                                           description = a.optional_text("description")] {
    return pix::create_pix_charge(dir, amount, description);
  });
}

void check_pix_charge(AppHandle& app, const Args& a, Responder responder) {
  shell::http::run_on_blocking_pool(std::move(responder), [dir = app.data_dir(), id = a.text("paymentId")] {
    return pix::check_pix_charge(dir, id);
  });
}

void list_mp_point_terminals(AppHandle& app, const Args&, Responder responder) {
  shell::http::run_on_blocking_pool(std::move(responder),
                                    [dir = app.data_dir()] { return point::list_mp_point_terminals(dir); });
}

void setup_mp_point_terminal(AppHandle& app, const Args& a, Responder responder) {
  shell::http::run_on_blocking_pool(std::move(responder), [dir = app.data_dir(), id = a.text("terminalId")] {
    return point::setup_mp_point_terminal(dir, id);
  });
}

void create_mp_point_order(AppHandle& app, const Args& a, Responder responder) {
  shell::http::run_on_blocking_pool(std::move(responder), [dir = app.data_dir(), amount = a.number("amount"),
                                                           reference = a.text("externalReference")] {
    return point::create_mp_point_order(dir, amount, reference);
  });
}

void check_mp_point_order(AppHandle& app, const Args& a, Responder responder) {
  shell::http::run_on_blocking_pool(std::move(responder), [dir = app.data_dir(), id = a.text("orderId")] {
    return point::check_mp_point_order(dir, id);
  });
}

void cancel_mp_point_order(AppHandle& app, const Args& a, Responder responder) {
  shell::http::run_on_blocking_pool(std::move(responder), [dir = app.data_dir(), id = a.text("orderId")] {
    return point::cancel_mp_point_order(dir, id);
  });
}

// ---- PlugPag card terminal -------------------------------------------------

// The status check loads the library in this task; the payment runs on the blocking pool.
void check_plugpag(AppHandle& app, const Args&, Responder responder) {
  responder.settle(plugpag::check_plugpag(app.data_dir()));
}

void create_plugpag_payment(AppHandle& app, const Args& a, Responder responder) {
  plugpag::create_plugpag_payment(
      app.data_dir(), {a.number("amount"), a.text("method"), a.count("installments"), a.text("reference")},
      [responder](const Outcome& outcome) mutable { responder.settle(outcome); });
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

void poll_ifood_events(AppHandle& app, const Args&, Responder responder) {
  ifood::start_poll_ifood_events(ifood_context(app), std::move(responder));
}

void acknowledge_ifood_events(AppHandle& app, const Args& a, Responder responder) {
  ifood::start_acknowledge_ifood_events(ifood_context(app), a.texts("eventIds"), std::move(responder));
}

void confirm_ifood_order(AppHandle& app, const Args& a, Responder responder) {
  ifood::start_confirm_ifood_order(ifood_context(app), a.text("orderId"), std::move(responder));
}

void get_ifood_order_details(AppHandle& app, const Args& a, Responder responder) {
  ifood::start_get_ifood_order_details(ifood_context(app), a.text("orderId"), std::move(responder));
}

// ---- Usage reports -------------------------------------------------------

void report_app_activity(AppHandle& app, const Args& a, Responder responder) {
  shell::http::run_on_blocking_pool(
      std::move(responder), [data_dir = app.data_dir(), version = app.config().version, event = a.text("event"),
                             label = a.optional_text("operatorLabel")] {
        return usage::report_app_activity(data_dir, version, event, label, usage::default_destination());
      });
}

constexpr Command sync(std::string_view name, std::span<const ArgumentKey> keys, SyncBody body) {
  return Command{name, keys, Runs::Sync, body, nullptr};
}
constexpr Command async(std::string_view name, std::span<const ArgumentKey> keys, AsyncBody body) {
  return Command{name, keys, Runs::Async, nullptr, body};
}

constexpr Command kCommands[] = {
    sync("auto_backup", none(), auto_backup),
    sync("get_app_info", none(), get_app_info),
    sync("export_backup", kDest, export_backup),
    sync("import_backup", kSrc, import_backup),
    sync("export_text_file", kDestContents, export_text_file),
    sync("import_text_file", kSrc, import_text_file),
    sync("export_binary_file", kDestBase64, export_binary_file),
    sync("auto_backup_if_due", none(), auto_backup_if_due),
    sync("backup_to_cloud_folder", kFolder, backup_to_cloud_folder),
    sync("get_pix_integration", none(), get_pix_integration),
    sync("save_pix_integration", kConfig, save_pix_integration),
    async("create_pix_charge", kAmountDescription, create_pix_charge),
    async("check_pix_charge", kPaymentId, check_pix_charge),
    async("report_app_activity", kEventLabel, report_app_activity),
    async("check_plugpag", none(), check_plugpag),
    async("create_plugpag_payment", kPlugPagPayment, create_plugpag_payment),
    async("list_mp_point_terminals", none(), list_mp_point_terminals),
    async("setup_mp_point_terminal", kTerminalId, setup_mp_point_terminal),
    async("create_mp_point_order", kAmountReference, create_mp_point_order),
    async("check_mp_point_order", kOrderId, check_mp_point_order),
    async("cancel_mp_point_order", kOrderId, cancel_mp_point_order),
    sync("get_ifood_integration", none(), get_ifood_integration),
    sync("save_ifood_integration", kConfig, save_ifood_integration),
    async("poll_ifood_events", none(), poll_ifood_events),
    async("confirm_ifood_order", kOrderId, confirm_ifood_order),
    async("get_ifood_order_details", kOrderId, get_ifood_order_details),
    // Acknowledges the events the page has finished with (polling no longer does).
    async("acknowledge_ifood_events", kEventIds, acknowledge_ifood_events),
};

const Command* find_command(std::string_view name) {
  // string_view equality compares the lengths before any byte.
  for (const auto& command : kCommands)
    if (command.name == name) return &command;
  return nullptr;
}

// Decodes the arguments and runs a sync body, settling the call.
void run_sync(const Command& command, AppHandle& app, shell::Call& call) {
  Args args;
  if (auto error = decode_arguments(command.name, command.keys, call.args, args)) {
    call.responder.reject(std::move(*error));
    return;
  }
  try {
    call.responder.settle(command.sync(app, args));
  } catch (const std::exception& e) {
    call.responder.reject(e.what());
  }
}

void run_async(const Command& command, AppHandle& app, shell::Call call) {
  Args args;
  if (auto error = decode_arguments(command.name, command.keys, call.args, args)) {
    call.responder.reject(std::move(*error));
    return;
  }
  try {
    command.async(app, args, call.responder);
  } catch (const std::exception& e) {
    call.responder.reject(e.what());
  }
}

}  // namespace

std::span<const Command> command_table() { return kCommands; }

bool invoke_handler(AppHandle& app, shell::Call& call) {
  const Command* command = find_command(call.name);
  if (!command) return false;
  if (command->runs == Runs::Sync) {
    run_sync(*command, app, call);
  } else {
    shell::Runtime::instance().spawn(
        [command, app = &app, call = std::move(call)]() mutable { run_async(*command, *app, std::move(call)); });
  }
  return true;
}

}  // namespace quintavo::commands
