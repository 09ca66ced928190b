// A dialog and a screen that fail while drawing, under the frame's boundary,
// beside a control that shows the rest of the page still answers.
import { useState, type ComponentType } from "react";
import { ScreenBoundary } from "../app/ScreenBoundary";
import { Button } from "../ui/Button";
import { Modal } from "../ui/Modal";

function Broken(): JSX.Element {
  throw new Error("falha de desenho para o teste");
}

function FailingDialogFrame() {
  const [dialogOpen, setDialogOpen] = useState(false);
  const [screen, setScreen] = useState<"broken" | "start">("start");
  const [count, setCount] = useState(0);
  const close = () => setDialogOpen(false);
  return (
    <div className="p-6">
      <div className="mb-4 flex items-center gap-3">
        <Button onClick={() => setDialogOpen(true)}>Abrir diálogo com falha</Button>
        <Button variant="ghost" onClick={() => setScreen("broken")}>Abrir tela com falha</Button>
        <Button variant="ghost" onClick={() => setCount((n) => n + 1)}>Contar</Button>
        <span data-testid="frame-count">{count}</span>
      </div>
      <ScreenBoundary key={screen} onBack={() => setScreen("start")}>
        {screen === "broken" ? <Broken /> : <p data-testid="start-screen">Tela inicial</p>}
      </ScreenBoundary>
      {dialogOpen ? (
        <ScreenBoundary dialog onBack={close}>
          <Modal title="Diálogo com falha" onClose={close}>
            <Broken />
          </Modal>
        </ScreenBoundary>
      ) : null}
    </div>
  );
}

export const boundaryScreens: Record<string, ComponentType> = {
  "failing-dialog": FailingDialogFrame,
};
