// The built-in release notes' version and the rule that opens them by
// themselves at most three times.
import { readText, writeText } from "../host/storage";
export const releaseNotesVersion = "1.1.72";
export const releaseNotesMaxAutoOpens = 3;

export function releaseNotesOpenCountKey(version: string): string {
  return `quintavo-release-notes-auto-open-${version}`;
}

/** How many times the notes of `version` opened by themselves; unreadable counts as 0. */
export function readOpenCount(storage: Storage, version: string): number {
  const text = readText(storage, releaseNotesOpenCountKey(version));
  if (text === null || !/^\s*[+-]?\d+\s*$/.test(text)) return 0;
  const n = Number.parseInt(text, 10);
  return n < 0 ? 0 : n;
}

/**
 * Whether the notes open by themselves in this start, given the running
 * version (empty or unknown counts as the notes' own). When they do, the
 * counter is raised at once.
 */
export function claimAutoOpen(storage: Storage, runningVersion: string | null): boolean {
  const version = runningVersion || releaseNotesVersion;
  if (version !== releaseNotesVersion) return false;
  const count = readOpenCount(storage, version);
  if (count >= releaseNotesMaxAutoOpens) return false;
  // A refusing storage opens them this once without counting.
  writeText(storage, releaseNotesOpenCountKey(version), String(count + 1));
  return true;
}
