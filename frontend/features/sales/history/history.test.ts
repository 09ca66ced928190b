// The history's figures in São Paulo.
process.env.TZ = "America/Sao_Paulo";
import { historySuite } from "./testing/historySuite";

historySuite("America/Sao_Paulo");
