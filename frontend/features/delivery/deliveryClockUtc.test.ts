process.env.TZ = "UTC";
import { clockCases } from "./testing/clockCases";

clockCases("UTC");
