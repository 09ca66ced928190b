// The dashboard's figures in São Paulo.
process.env.TZ = "America/Sao_Paulo";
import { dashboardSuite } from "./testing/dashboardSuite";

dashboardSuite("America/Sao_Paulo");
