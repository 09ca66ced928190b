// @vitest-environment jsdom
// A field's caption: it names the input inside, and a click on it presses no button.
import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import { Field } from "./Field";

afterEach(cleanup);

describe("a Field's caption", () => {
  it("names the input inside", () => {
    render(
      <Field label="Client ID">
        <input />
      </Field>,
    );
    expect(screen.getByRole("textbox", { name: "Client ID" })).toBeTruthy();
  });

  it.each([[false, 1], [true, 0]])("around a button (group %s) presses it %i time(s)", (group, presses) => {
    const onPick = vi.fn();
    render(
      <Field group={group} label="Certificado (.p12/.pem)">
        <span>Nenhum arquivo selecionado</span>
        <button type="button" onClick={onPick}>Selecionar</button>
      </Field>,
    );
    fireEvent.click(screen.getByText("Certificado (.p12/.pem)"));
    expect(onPick).toHaveBeenCalledTimes(presses);
    if (group) expect(screen.getByRole("group", { name: "Certificado (.p12/.pem)" })).toBeTruthy();
  });
});
