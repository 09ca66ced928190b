import { describe, expect, it } from "vitest";
import { AnswerLost, errorText, HostError, unconfirmedWriteText } from "./errors";

const fallback = "Não foi possível salvar";
const sqlRefusal = new HostError("shell:sql.execute", "UNIQUE constraint failed: suppliers.normalized_name");

describe("errorText", () => {
  it.each([
    ["a HostError", new HostError("export_backup", "Arquivo não encontrado: /tmp/a.db"), "Arquivo não encontrado: /tmp/a.db"],
    ["a refusal of the SQL bridge", sqlRefusal, sqlRefusal.message],
    ["an Error", new Error("Estoque insuficiente"), "Estoque insuficiente"],
    ["a string", "Informe um valor válido", "Informe um valor válido"],
    ["undefined", undefined, fallback],
    ["null", null, fallback],
    ["an empty string", "", fallback],
    ["a blank string", "  ", fallback],
    ["an Error without a message", new Error(""), fallback],
    ["a HostError without a text", new HostError("auto_backup", ""), fallback],
    ["an object that only looks like an error", { message: "x" }, fallback],
    ["a number", 42, fallback],
  ])("reads %s", (_case, failure, text) => {
    expect(errorText(failure, fallback)).toBe(text);
  });

  it.each([
    ["a refusal of the SQL bridge", sqlRefusal, fallback],
    ["a refusal of another command", new HostError("import_text_file", "Arquivo não encontrado: a.xml"), "Arquivo não encontrado: a.xml"],
    ["an Error of the action's own checks", new Error("O combo precisa de ao menos um item"), "O combo precisa de ao menos um item"],
    ["a string", "recusado", "recusado"],
  ])("hides only the SQL bridge's refusal when asked: %s", (_case, failure, text) => {
    expect(errorText(failure, fallback, { hideSqlRefusal: true })).toBe(text);
  });

  // A commit whose answer was lost may be stored: never read as a failure, whatever the options.
  it.each([
    ["a lost commit", new AnswerLost("shell:sql.commit", "Não foi possível falar com o Quintavo"), {}, unconfirmedWriteText],
    ["a lost commit, the SQL refusals hidden", new AnswerLost("shell:sql.commit", "x"), { hideSqlRefusal: true }, unconfirmedWriteText],
    ["a lost commit, with the action's own text", new AnswerLost("shell:sql.commit", "x"), { unconfirmed: "Confira a venda" }, "Confira a venda"],
    ["a commit the host refused", new HostError("shell:sql.commit", "A operação demorou demais e foi desfeita. Nada foi alterado."), {}, "A operação demorou demais e foi desfeita. Nada foi alterado."],
    ["another call's lost answer", new AnswerLost("shell:sql.select", "Não foi possível falar com o Quintavo"), {}, "Não foi possível falar com o Quintavo"],
  ])("reads %s", (_case, failure, options, text) => {
    expect(errorText(failure, fallback, options)).toBe(text);
  });
});
