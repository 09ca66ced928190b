// What a screen or a dialog that fails while drawing leaves in its place: a
// message and two ways on, instead of a blank window. The root's state is not
// touched, so nothing the operator stored is lost.
import { AlertTriangle } from "lucide-react";
import { Component, type ErrorInfo, type ReactNode } from "react";
import { colors } from "../ui/colors";
import { Button } from "../ui/Button";

export const screenFailedText = "Algo deu errado nesta tela. Seus dados não foram alterados.";

export interface ScreenBoundaryProps {
  children: ReactNode;
  /** "Voltar": closes the dialog, or shows the start tab. */
  onBack(): void;
  /** A dialog's boundary shows its message over the page, as the dialog did. */
  dialog?: boolean;
}

interface ScreenBoundaryState {
  failed: boolean;
}

export class ScreenBoundary extends Component<ScreenBoundaryProps, ScreenBoundaryState> {
  state: ScreenBoundaryState = { failed: false };

  static getDerivedStateFromError(): ScreenBoundaryState {
    return { failed: true };
  }

  componentDidCatch(error: unknown, info: ErrorInfo): void {
    console.error("falha ao desenhar a tela", error, info.componentStack);
  }

  private back = () => {
    this.props.onBack();
    this.setState({ failed: false });
  };

  private retry = () => this.setState({ failed: false });

  render(): ReactNode {
    if (!this.state.failed) return this.props.children;
    const message = (
      <div role="alert" className="flex flex-col items-center gap-4 p-8 text-center" data-testid="screen-failed">
        <AlertTriangle size={32} color={colors.red} aria-hidden />
        <p className="max-w-md text-base font-semibold" style={{ color: colors.cream }}>
          {screenFailedText}
        </p>
        <div className="flex gap-3">
          <Button onClick={this.back}>Voltar</Button>
          <Button variant="ghost" onClick={this.retry}>
            Tentar de novo
          </Button>
        </div>
      </div>
    );
    if (!this.props.dialog) return message;
    return (
      <div className="app-modal-overlay">
        <div className="app-modal-panel" role="dialog" aria-modal="true" aria-label="Erro">
          {message}
        </div>
      </div>
    );
  }
}
