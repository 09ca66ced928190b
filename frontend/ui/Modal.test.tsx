// @vitest-environment jsdom
// Dialogs drawn in a document: what one Escape or one press closes.
import { cleanup, fireEvent, render, screen } from "@testing-library/react";
import { useState, type ReactNode } from "react";
import { afterEach, describe, expect, it } from "vitest";
import { Modal } from "./Modal";
import { ProductPicker } from "./ProductPicker";

afterEach(cleanup);

const closes: string[] = [];
afterEach(() => void (closes.length = 0));

/** A dialog that unmounts when it closes, and says so. */
function Dialog({ title, fullPage, children }: { title: string; fullPage?: boolean; children?: ReactNode }) {
  const [open, setOpen] = useState(true);
  if (!open) return null;
  const close = () => (closes.push(title), setOpen(false));
  return (
    <Modal title={title} fullPage={fullPage} onClose={close}>
      {children}
    </Modal>
  );
}

const products = [{ id: "skol", name: "Lata", brand: "Skol", qty: 3, unit: "un", price: 5, photo: null }];
/** The titles of the dialogs on screen. */
const open = () => screen.queryAllByRole("dialog").map((d) => d.querySelector("h2,h3")?.textContent).sort();
const escape = () => fireEvent.keyDown(document.activeElement ?? document.body, { key: "Escape" });

describe("Escape", () => {
  it.each<[string, () => ReactNode, string[][]]>([
    ["closes a lone dialog", () => <Dialog title="A" />, [[]]],
    [
      "closes dialogs opened side by side together",
      () => (
        <>
          <Dialog title="A" />
          <Dialog title="B" />
        </>
      ),
      [[]],
    ],
    [
      "closes a dialog opened inside another alone, then the outer one",
      () => (
        <Dialog title="A">
          <Dialog title="B">
            <Dialog title="C" fullPage />
          </Dialog>
        </Dialog>
      ),
      [["A", "B"], ["A"], []],
    ],
  ])("%s", (_name, tree, afterEach) => {
    render(<>{tree()}</>);
    for (const expected of afterEach) {
      escape();
      expect(open()).toEqual(expected);
    }
  });

  it("closes an open product list inside a dialog and keeps the dialog", () => {
    render(
      <Dialog title="A">
        <ProductPicker products={products} value={null} onChange={() => undefined} />
      </Dialog>,
    );
    const box = screen.getByPlaceholderText("Buscar produto por nome ou marca...");
    fireEvent.focus(box);
    fireEvent.change(box, { target: { value: "sko" } });
    expect(screen.getAllByRole("option")).toHaveLength(1);
    fireEvent.keyDown(box, { key: "Escape" });
    expect([screen.queryAllByRole("option").length, open()]).toEqual([0, ["A"]]);
    fireEvent.keyDown(box, { key: "Escape" });
    expect([open(), closes]).toEqual([[], ["A"]]);
  });

  it("reaches no dialog once every one is gone", () => {
    render(<Dialog title="A" />);
    escape();
    escape();
    expect(closes).toEqual(["A"]);
  });
});

describe("presses", () => {
  it("the dimmed area closes a standard dialog, the panel does not, and a full page ignores both", () => {
    render(
      <>
        <Dialog title="Página" fullPage />
        <Dialog title="Padrão">
          <p>corpo</p>
        </Dialog>
      </>,
    );
    const overlays = document.querySelectorAll<HTMLElement>(".app-modal-overlay");
    const [page, standard] = [overlays[0], overlays[1]];
    fireEvent.mouseDown(screen.getByText("corpo"));
    fireEvent.click(screen.getByText("corpo"));
    // A press begun in the panel and let go on the dimmed area is a text selection.
    fireEvent.mouseDown(screen.getByText("corpo"));
    fireEvent.click(standard);
    expect(closes).toEqual([]);
    fireEvent.mouseDown(standard);
    fireEvent.click(standard);
    fireEvent.mouseDown(page);
    fireEvent.click(page);
    expect([closes, open()]).toEqual([["Padrão"], ["Página"]]);
  });

  it("the close button closes; xwide wins over wide", () => {
    render(
      <Modal title="Largo" wide xwide onClose={() => closes.push("Largo")}>
        x
      </Modal>,
    );
    expect(screen.getByRole("dialog").className).toContain("app-modal-panel--xwide");
    expect(screen.getByRole("dialog").className).not.toContain("app-modal-panel--wide");
    fireEvent.click(screen.getByRole("button", { name: "Fechar" }));
    expect(closes).toEqual(["Largo"]);
  });
});
