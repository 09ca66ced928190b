// The dashboard's figures on a machine set to UTC.
process.env.TZ = "UTC";
import { dashboardSuite } from "./testing/dashboardSuite";

dashboardSuite("UTC");
