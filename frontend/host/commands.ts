// Every command and shell operation the page calls, with the argument keys
// and value kinds the host decodes and the answer it sends back. The host's
// tables are the command table (src/main/commands/invoke_handler.cpp) and
// the granted shell operations (src/shell/bridge.cpp); a host-backed test
// calls each key here and fails on one the host does not know.
import type { IfoodEvent, IfoodIntegrationConfig } from "./ifoodClient";
import type { PixCharge, PixChargeStatus, PixIntegrationConfig, PlugPagPaymentResult, PlugPagStatus, PointOrderStatus, PointTerminal } from "../domain/paymentIntegrations";
import type { FileDialogOptions, MessageOptions } from "./dialogs";
import type { ColumnsAnswer, ExecuteResult, SqlStatement } from "./sql";
import type { DownloadEvent, UpdateAnswer } from "./updater";
import type { AppInfo } from "./files";

/** No argument keys. */
type None = Record<string, never>;

interface Command<Args, Answer> {
  args: Args;
  answer: Answer;
}

/** A command that streams events before its answer. */
interface StreamingCommand<Args, Answer, Event> extends Command<Args, Answer> {
  event: Event;
}

/** A statement's keys on the SQL bridge: `tx` pins an open transaction. */
interface Statement {
  db: string;
  query: string;
  values?: unknown[] | null;
  tx?: string | null;
}

export interface HostCommands {
  // Files and backups
  auto_backup: Command<None, null>;
  get_app_info: Command<None, AppInfo>;
  export_backup: Command<{ dest: string }, null>;
  import_backup: Command<{ src: string }, null>;
  export_text_file: Command<{ dest: string; contents: string }, null>;
  /** `fallbackEncoding` reads a file that is not UTF-8 in that code page; without it such a file is refused. */
  import_text_file: Command<{ src: string; fallbackEncoding?: "windows-1252" | null }, string>;
  export_binary_file: Command<{ dest: string; base64Contents: string }, null>;
  auto_backup_if_due: Command<None, boolean>;
  backup_to_cloud_folder: Command<{ folder: string }, string>;

  // Payment settings, PIX, card terminals
  get_pix_integration: Command<None, PixIntegrationConfig | null>;
  save_pix_integration: Command<{ config: PixIntegrationConfig }, null>;
  create_pix_charge: Command<{ amount: number; description?: string | null }, PixCharge>;
  check_pix_charge: Command<{ paymentId: string }, PixChargeStatus>;
  check_plugpag: Command<None, PlugPagStatus>;
  /** `installments` is a whole count. */
  create_plugpag_payment: Command<{ amount: number; method: string; installments: number; reference: string }, PlugPagPaymentResult>;
  list_mp_point_terminals: Command<None, PointTerminal[]>;
  setup_mp_point_terminal: Command<{ terminalId: string }, null>;
  create_mp_point_order: Command<{ amount: number; externalReference: string }, PointOrderStatus>;
  check_mp_point_order: Command<{ orderId: string }, PointOrderStatus>;
  cancel_mp_point_order: Command<{ orderId: string }, null>;

  // Usage reports
  report_app_activity: Command<{ event: string; operatorLabel?: string | null }, null>;

  // iFood
  get_ifood_integration: Command<None, IfoodIntegrationConfig | null>;
  save_ifood_integration: Command<{ config: IfoodIntegrationConfig }, null>;
  poll_ifood_events: Command<None, IfoodEvent[] | null>;
  confirm_ifood_order: Command<{ orderId: string }, null>;
  /** The order exactly as the merchant service answered it. */
  get_ifood_order_details: Command<{ orderId: string }, unknown>;
  acknowledge_ifood_events: Command<{ eventIds: string[] }, null>;

  // Shell: the program, the opener, restarts
  "shell:app.version": Command<None, string>;
  "shell:app.name": Command<None, string>;
  "shell:app.relay_base": Command<None, string>;
  "shell:app.lookup_base": Command<None, string>;
  "shell:opener.open": Command<{ url: string }, null>;
  "shell:process.restart": Command<None, null>;

  // Shell: dialogs (a path, a list of paths, or null when cancelled)
  "shell:dialog.open": Command<FileDialogOptions, string | string[] | null>;
  "shell:dialog.save": Command<FileDialogOptions, string | null>;
  "shell:dialog.message": Command<{ message: string } & MessageOptions, boolean>;

  // Shell: the SQL bridge
  "shell:sql.load": Command<{ db: string }, string>;
  "shell:sql.execute": Command<Statement, ExecuteResult>;
  "shell:sql.select": Command<Statement & { shape?: "rows" | "columns"; dictionary?: readonly string[] }, Record<string, unknown>[] | ColumnsAnswer>;
  "shell:sql.batch": Command<{ db: string; statements: SqlStatement[]; tx?: string | null }, ExecuteResult[]>;
  "shell:sql.begin": Command<{ db: string }, { tx: string }>;
  "shell:sql.commit": Command<{ tx: string }, null>;
  "shell:sql.rollback": Command<{ tx: string }, null>;
  /** Without `db`, every database. */
  "shell:sql.close": Command<{ db?: string | null }, null>;

  // Shell: updates. The shell also grants "shell:updater.download",
  // "shell:updater.install" and "shell:updater.restart", which no service
  // provides: they answer "Operação indisponível nesta versão".
  "shell:updater.check": Command<None, UpdateAnswer | null>;
  "shell:updater.downloadAndInstall": StreamingCommand<{ version?: string }, null, DownloadEvent>;
}

export type HostCommand = keyof HostCommands;
export type ArgsOf<K extends HostCommand> = HostCommands[K]["args"];
export type AnswerOf<K extends HostCommand> = HostCommands[K]["answer"];

/** The commands that stream events, and the events they stream. */
export type StreamingHostCommand = {
  [K in HostCommand]: HostCommands[K] extends { event: unknown } ? K : never;
}[HostCommand];
export type EventOf<K extends StreamingHostCommand> = HostCommands[K] extends { event: infer E } ? E : never;
