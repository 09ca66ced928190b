// The finance figures in São Paulo.
process.env.TZ = "America/Sao_Paulo";
import { figureSuite } from "./testing/figureSuite";

figureSuite("America/Sao_Paulo");
