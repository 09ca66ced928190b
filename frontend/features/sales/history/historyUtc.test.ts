// The history's figures on a machine set to UTC.
process.env.TZ = "UTC";
import { historySuite } from "./testing/historySuite";

historySuite("UTC");
