// The dashboard on the large shop: the real host on a copy of the generated
// database, Debian's chromium. Prints, as medians of the rounds, the click on
// "Painel geral" to its last block painted (every block shown), each period
// change (7d → 30d → tudo → hoje → 70 custom days → 7d) and each detail dialog,
// each beside the same figures computed alone in Node from the same records
// (goal: each within 1.5 s). The goals are reported, not enforced.
// Usage: node bench/dashboard.mjs <database file> [rounds]
import { invokeHost } from "../e2e/support.mjs";
import { importBundled, median, openShopPage, startLargeShop } from "./pageBench.mjs";

const [file, roundsText] = process.argv.slice(2);
if (!file) {
  console.error("usage: node bench/dashboard.mjs <database file> [rounds]");
  process.exit(2);
}
const rounds = Number(roundsText || 3);
const goal = 1500;


// The figures' modules, bundled for Node with the page's own esbuild.
const figures = await importBundled("dashboard/figures.ts");

/** Milliseconds of `work`, the median of `times` runs. */
function timed(work, times = rounds) {
  const spans = [];
  for (let i = 0; i < times; i++) {
    const start = performance.now();
    work();
    spans.push(performance.now() - start);
  }
  return median(spans);
}

const shop = await startLargeShop(file, "dashboard");
const { host } = shop;
try {
  const db = await invokeHost(host.url, "shell:sql.load", { db: "sqlite:quintavo.db" });
  const tables = ["products", "categories", "customers", "movements", "sale_payments", "cancelled_sales", "bills", "sales_goals", "cash_sessions", "cash_movements"];
  const order = { movements: " ORDER BY date DESC", sale_payments: " ORDER BY date DESC", cash_sessions: " ORDER BY opened_at DESC", cash_movements: " ORDER BY date DESC", products: " ORDER BY name", bills: " ORDER BY due_date", customers: " ORDER BY name" };
  const rows = {};
  for (const table of tables) rows[table] = await invokeHost(host.url, "shell:sql.select", { db, query: `SELECT * FROM ${table}${order[table] ?? ""}` });
  const records = figures.records(rows);

  const { context, page } = await openShopPage(shop, { viewport: { width: 1440, height: 1000 }, storage: { "quintavo-dashboard-essential": "false" } });
  await page.keyboard.press("4");
  await page.getByTestId("sidebar").waitFor();
  const more = page.getByTestId("more-button");
  const showTab = async (tab) => {
    if ((await page.locator(`[data-tour=tab-${tab}]`).count()) === 0) await more.click();
    await page.locator(`[data-tour=tab-${tab}]`).click();
  };

  // The page's measure: from the action to the frame after `done()` holds.
  const measure = (action, done) =>
    page.evaluate(
      ([actionText, doneText]) =>
        new Promise((resolve) => {
          const act = new Function(actionText);
          const check = new Function(`return (${doneText})`);
          const start = performance.now();
          act();
          const poll = () => {
            if (check()) requestAnimationFrame(() => setTimeout(() => resolve(performance.now() - start)));
            else if (performance.now() - start > 60_000) resolve(NaN);
            else requestAnimationFrame(poll);
          };
          poll();
        }),
      [action, done],
    );

  const allBlocksPainted = `document.querySelectorAll("[data-block]").length === 6 &&
    [...document.querySelectorAll("[data-screen=DashboardScreen] .recharts-responsive-container")].every((c) => c.querySelector("svg.recharts-surface"))`;
  const clickPeriod = (label) => `[...document.querySelectorAll('[aria-label="Período"] button')].find((b) => b.textContent.trim() === ${JSON.stringify(label)}).click()`;
  const setDate = (label, value) => `{
    const input = document.querySelector('input[aria-label=${JSON.stringify(label)}]');
    Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, "value").set.call(input, ${JSON.stringify(value)});
    input.dispatchEvent(new Event("input", { bubbles: true }));
  }`;
  const trendTitle = (text) => `[...document.querySelectorAll("[data-block=tendencia] .text-sm")].some((el) => el.textContent.includes(${JSON.stringify(text)}))`;
  const dayText = (ms) => {
    const d = new Date(ms);
    return `${d.getFullYear()}-${String(d.getMonth() + 1).padStart(2, "0")}-${String(d.getDate()).padStart(2, "0")}`;
  };
  const today = Date.now();
  const from70 = dayText(today - 69 * 86_400_000);
  const to70 = dayText(today);

  const page_ = { open: [], "30d": [], tudo: [], hoje: [], custom: [], de: [], ate: [], "7d": [] };
  const dialogs = { stock: [], revenue: [], expenses: [], netProfit: [], cancelled: [] };
  for (let round = 0; round < rounds; round++) {
    await page.keyboard.press("4");
    await showTab("despesas");
    await page.locator("[data-screen=ExpensesScreen], [data-screen]").first().waitFor();
    if ((await page.locator("[data-tour=tab-dashboard]").count()) === 0) await more.click();
    page_.open.push(await measure(`document.querySelector("[data-tour=tab-dashboard]").click()`, allBlocksPainted));
    page_["30d"].push(await measure(clickPeriod("30 dias"), trendTitle("30 dias")));
    page_.tudo.push(await measure(clickPeriod("Tudo"), trendTitle("todo o histórico")));
    page_.hoje.push(await measure(clickPeriod("Hoje"), trendTitle("· hoje")));
    page_.custom.push(await measure(clickPeriod("Personalizado"), trendTitle("por dia · período selecionado")));
    page_.de.push(await measure(setDate("De", from70), trendTitle("por mês · período selecionado")));
    // Both dates: the cards compare with the window before.
    page_.ate.push(await measure(setDate("Até", to70), `document.querySelector("[data-kpi=revenue]").textContent.includes("vs. período anterior equivalente")`));
    // The dates stay chosen: cleared, so the next round changes them again.
    await measure(setDate("Até", ""), `!document.querySelector("[data-kpi=revenue]").textContent.includes("vs. período anterior equivalente")`);
    await measure(setDate("De", ""), trendTitle("por dia · período selecionado"));
    page_["7d"].push(await measure(clickPeriod("7 dias"), trendTitle("7 dias")));
    for (const id of Object.keys(dialogs)) {
      dialogs[id].push(await measure(`document.querySelector("[data-kpi=${id}] .app-kpi-card").click()`, `document.querySelector("[role=dialog]")`));
      await page.getByRole("dialog").getByRole("button", { name: "Fechar" }).click();
      await page.getByRole("dialog").waitFor({ state: "detached" });
    }
  }

  // The same figures alone.
  const now = Date.now();
  const fixed = figures.fixedValues(records, now);
  const periodAlone = (period, from = "", to = "") => timed(() => figures.screenValues(records, fixed, figures.periodValues(records, fixed, period, from, to, now), now));
  const at7 = figures.periodValues(records, fixed, "7d", "", "", now);
  const alone = {
    open: timed(() => figures.screenValues(records, fixed, at7, now)),
    "30d": periodAlone("30d"),
    tudo: periodAlone("tudo"),
    hoje: periodAlone("hoje"),
    custom: periodAlone("custom"),
    de: periodAlone("custom", from70),
    ate: periodAlone("custom", from70, to70),
    "7d": periodAlone("7d"),
  };
  const line = (label, values, figure) => {
    const med = median(values.filter((v) => !Number.isNaN(v)));
    console.log(`${label}: ${med.toFixed(0)} ms in the page, ${figure.toFixed(0)} ms the figures alone (goal ≤ ${goal} ms: ${med <= goal ? "met" : "not met"})`);
  };
  console.log(`${rounds} round(s) on ${records.movements.length} movements, ${records.cancelledSales.length} cancelled sales, ${records.products.length} products; medians`);
  line('"Painel geral" → last block painted (every block shown)', page_.open, alone.open);
  line("period 7d → 30d", page_["30d"], alone["30d"]);
  line("period 30d → tudo", page_.tudo, alone.tudo);
  line("period tudo → hoje", page_.hoje, alone.hoje);
  line("period hoje → Personalizado (no dates)", page_.custom, alone.custom);
  line(`  "De" ${from70}`, page_.de, alone.de);
  line(`  "Até" ${to70} (70 custom days)`, page_.ate, alone.ate);
  line("period Personalizado → 7d", page_["7d"], alone["7d"]);
  const names = { stock: "Estoque (custo)", revenue: "Faturamento", expenses: "Despesas", netProfit: "Lucro líquido", cancelled: "Vendas canceladas" };
  for (const [id, values] of Object.entries(dialogs)) line(`dialog "${names[id]}"`, values, timed(() => figures.dialogValues[id](records, fixed, at7, now)));
  await context.close();
} finally {
  await shop.close();
}
