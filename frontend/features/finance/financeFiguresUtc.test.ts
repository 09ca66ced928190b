// The finance figures on a machine set to UTC.
process.env.TZ = "UTC";
import { figureSuite } from "./testing/figureSuite";

figureSuite("UTC");
