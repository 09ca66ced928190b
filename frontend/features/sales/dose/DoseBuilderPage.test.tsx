// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen, within } from "@testing-library/react";
import { afterEach, describe, expect, it, vi } from "vitest";
import type { Product } from "../../../domain/records";
import { DoseBuilderPage } from "./DoseBuilderPage";
import { cachaca, doseShop, peanuts, vodka } from "./testing/doseShop";

afterEach(cleanup);

function open(products: readonly Product[] = doseShop) {
  const onAdd = vi.fn();
  const onClose = vi.fn();
  const view = render(<DoseBuilderPage products={products} onAdd={onAdd} onClose={onClose} />);
  return { onAdd, onClose, view };
}

const mainButton = () => within(screen.getByTestId("dose-summary")).getAllByRole("button")[0] as HTMLButtonElement;
const summary = () => screen.getByTestId("dose-summary-text").textContent;

function pick(label: string, search: string, option: RegExp) {
  const box = screen.getByLabelText(label);
  fireEvent.focus(box);
  fireEvent.change(box, { target: { value: search } });
  fireEvent.click(within(screen.getByRole("listbox")).getByRole("option", { name: option }));
}

const type = (field: HTMLElement, value: string) => fireEvent.change(field, { target: { value } });
const spiritAmount = () => screen.getByLabelText(/^Quantidade( · \d+ml disponíveis)?$/) as HTMLInputElement;

describe("DoseBuilderPage", () => {
  it("composes a dose of spirit, a bulk mixer and a whole can, and hands it over once", () => {
    const { onAdd } = open();
    expect(summary()).toBe("Smirnoff Vodka 1L · 50ml · gelo de coco");
    expect(screen.getByLabelText("Quantidade · 2000ml disponíveis")).toBe(spiritAmount());

    pick("Bebida base", "jack", /Jack Daniel's Whisky/);
    expect(screen.getByLabelText("Quantidade · 333ml disponíveis")).toBe(spiritAmount());
    fireEvent.click(screen.getByRole("button", { name: "60ml" }));

    pick("Energético ou mistura", "baly", /Baly Energético 2 l/);
    expect(screen.getByLabelText("Quantidade do energético · 1000ml disponíveis")).toBeTruthy();
    fireEvent.click(screen.getByRole("button", { name: "200ml" }));
    type(screen.getByLabelText("Segundo energético"), "monster");
    fireEvent.click(screen.getByRole("button", { name: "Sem gelo" }));

    expect(mainButton().textContent).toBe("Informe o preço da dose");
    expect(screen.getByTestId("dose-pays").textContent).toBe("R$\u00a00,00");
    type(screen.getByPlaceholderText("0,00"), "22.50");

    expect(summary()).toBe("Jack Daniel's Whisky · 60ml · Baly Energético 2 l 200ml · Monster Lata");
    expect(screen.getByTestId("dose-cost").textContent).toBe("Custo estimado: R$\u00a014,20");
    expect(screen.getByTestId("dose-pays").textContent).toBe("R$\u00a022,50");
    expect(mainButton().textContent).toBe("Adicionar ao carrinho");
    expect(mainButton().disabled).toBe(false);

    fireEvent.click(mainButton());
    fireEvent.click(mainButton());
    expect(onAdd).toHaveBeenCalledTimes(1);
    expect(onAdd).toHaveBeenCalledWith({
      baseId: "whisky",
      baseMl: 60,
      mixerId: "baly",
      mixerMl: 200,
      secondMixerId: "monster",
      secondMixerMl: 100,
      iceType: "sem",
      price: 22.5,
    });
  });

  it("names what is missing, in order, as the fields change", () => {
    const shop = doseShop.map((p) => (p.id === "vodka" ? { ...p, qty: 0.04 } : p));
    const { onAdd, view } = open(shop);
    const states: string[] = [];
    const seen = () => {
      states.push(mainButton().textContent ?? "");
      expect(mainButton().disabled).toBe(states.at(-1) !== "Adicionar ao carrinho");
    };

    seen();
    expect(screen.getByText("Estoque insuficiente para essa quantidade.")).toBeTruthy();
    type(spiritAmount(), "0");
    seen();
    type(spiritAmount(), "151");
    expect(spiritAmount().value).toBe("150");
    seen();
    fireEvent.click(screen.getByRole("button", { name: "30ml" }));
    seen();
    pick("Energético ou mistura", "red", /Red Bull/);
    expect(screen.getByText("Sem estoque disponível")).toBeTruthy();
    expect(screen.getByText("Cadastre uma entrada antes de vender essa dose.")).toBeTruthy();
    seen();
    fireEvent.click(screen.getByRole("button", { name: "Sem mistura" }));
    type(screen.getByPlaceholderText("0,00"), "0");
    seen();
    type(screen.getByPlaceholderText("0,00"), "10");
    seen();
    view.rerender(<DoseBuilderPage products={shop.filter((p) => p.id !== "vodka")} onAdd={onAdd} onClose={() => {}} />);
    seen();

    expect(states).toEqual([
      "Destilado sem estoque suficiente",
      "Informe uma dose de até 150ml",
      "Destilado sem estoque suficiente",
      "Informe o preço da dose",
      "Red Bull sem estoque",
      "Informe o preço da dose",
      "Adicionar ao carrinho",
      "Selecione o destilado",
    ]);
    expect(onAdd).not.toHaveBeenCalled();
  });

  it("keeps a second mixer in the dose after the first is cleared, with its field hidden", () => {
    const { onAdd } = open();
    const noMixer = screen.getByRole("button", { name: "Sem mistura" });
    expect(noMixer.getAttribute("aria-pressed")).toBe("true");
    pick("Energético ou mistura", "monster", /Monster Lata/);
    expect(noMixer.getAttribute("aria-pressed")).toBe("false");
    expect(screen.getByText("1 embalagem inteira")).toBeTruthy();
    expect(screen.getByText("Monster Lata será baixado como uma unidade.")).toBeTruthy();
    const second = screen.getByLabelText("Segundo energético") as HTMLSelectElement;
    expect([...second.options].map((o) => o.text)).toEqual(["Não adicionar", "Red Bull Energético 473ml", "Baly Energético 2 l"]);
    type(second, "baly");
    type(screen.getByLabelText("Quantidade do segundo energético"), "300");

    fireEvent.click(screen.getByRole("button", { name: "Sem mistura" }));
    expect(screen.queryByLabelText("Segundo energético")).toBeNull();
    expect(summary()).toBe("Smirnoff Vodka 1L · 50ml · gelo de coco · Baly Energético 2 l");
    type(screen.getByPlaceholderText("0,00"), "12");
    fireEvent.click(mainButton());
    expect(onAdd).toHaveBeenCalledWith(expect.objectContaining({ mixerId: null, secondMixerId: "baly", secondMixerMl: 300 }));
  });

  it("offers the mixers without the spirit, and all candidates when no mixer is registered", () => {
    open([vodka, { ...vodka, id: "vodka2", name: "Vodka Limão 1L" }, { ...cachaca, volumeMl: 965 }]);
    const box = screen.getByLabelText("Energético ou mistura");
    fireEvent.focus(box);
    const names = within(screen.getByRole("listbox")).getAllByRole("option").map((o) => o.textContent);
    expect(names).toEqual([expect.stringMatching(/^Smirnoff Vodka Limão 1L\d/), expect.stringMatching(/^Pitú Cachaça\d/)]);
  });

  it("every way back closes the page", () => {
    const { onClose } = open();
    fireEvent.click(screen.getByRole("button", { name: "Voltar" }));
    fireEvent.click(screen.getByRole("button", { name: "Voltar para a venda" }));
    fireEvent.click(screen.getByRole("button", { name: "Cancelar e voltar à venda" }));
    expect(onClose).toHaveBeenCalledTimes(3);
    expect(screen.getByText("REGISTRAR VENDA")).toBeTruthy();
    expect(screen.getByText("Monte a dose e volte ao carrinho para finalizar a venda.")).toBeTruthy();
  });

  it("without any bottle volume, says how to register one and goes back", () => {
    const { onClose, onAdd } = open([peanuts, cachaca]);
    expect(screen.getByText("Nenhuma bebida tem o volume da garrafa cadastrado ainda.")).toBeTruthy();
    expect(screen.getByTestId("dose-no-candidates").textContent).toContain(
      "Vá em Estoque, edite a bebida (whisky, vodka, energético...) e preencha o campo “Volume da garrafa em ml”. Depois ela aparece aqui pra vender em dose.",
    );
    expect(screen.getByText("Estoque").tagName).toBe("STRONG");
    fireEvent.click(screen.getByRole("button", { name: "Voltar à venda" }));
    expect(onClose).toHaveBeenCalledTimes(1);
    expect(onAdd).not.toHaveBeenCalled();
  });
});
