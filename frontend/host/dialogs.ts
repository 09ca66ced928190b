import { invoke } from "./invoke";

export interface DialogFilter {
  name: string;
  extensions: string[];
}

export interface FileDialogOptions {
  defaultPath?: string;
  filters?: DialogFilter[];
  multiple?: boolean;
  directory?: boolean;
}

/** A path, a list of paths (multiple), or null when cancelled. */
export function openDialog(options: FileDialogOptions = {}): Promise<string | string[] | null> {
  return invoke("shell:dialog.open", { ...options });
}

export function saveDialog(options: FileDialogOptions = {}): Promise<string | null> {
  return invoke("shell:dialog.save", { ...options });
}

export interface MessageOptions {
  title?: string;
  kind?: "info" | "warning" | "error";
  okLabel?: string;
  cancelLabel?: string;
}

/** A message box; true when the operator confirmed it. */
export function message(text: string, options: MessageOptions = {}): Promise<boolean> {
  return invoke("shell:dialog.message", { message: text, ...options });
}
