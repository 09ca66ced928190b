import { inject } from "vitest";

// Every test file talks to the shared host unless it starts its own.
process.env.QUINTAVO_URL = inject("quintavoUrl");
