import { invoke } from "./invoke";

export function getVersion(): Promise<string> {
  return invoke<string>("shell:app.version");
}

export function getName(): Promise<string> {
  return invoke<string>("shell:app.name");
}

/** Restarts the program (after a restore or an update); no close-time backup. */
export function restartApp(): Promise<void> {
  return invoke<void>("shell:process.restart");
}
