import type { TestProject } from "vitest/node";
import { startHost, type RunningHost } from "./host";

let host: RunningHost | undefined;

export async function setup(project: TestProject) {
  host = await startHost();
  project.provide("quintavoUrl", host.url);
}

export async function teardown() {
  await host?.stop();
}

declare module "vitest" {
  export interface ProvidedContext {
    quintavoUrl: string;
  }
}
