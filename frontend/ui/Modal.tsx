import { ArrowLeft, X, type LucideIcon } from "lucide-react";
import { useId, useRef, type MouseEvent, type ReactNode } from "react";
import { createPortal } from "react-dom";
import { colors } from "./colors";
import { IconBadge } from "./IconBadge";
import { Layer } from "./useLayer";

export interface ModalProps {
  title: ReactNode;
  subtitle?: ReactNode;
  icon?: LucideIcon;
  iconColor?: string;
  onClose: () => void;
  children?: ReactNode;
  footer?: ReactNode;
  wide?: boolean;
  xwide?: boolean;
  noPadding?: boolean;
  fullPage?: boolean;
}

/** The panel's width class: `xwide` wins over `wide`. */
export function modalWidthClass(wide = false, xwide = false): string {
  if (xwide) return "app-modal-panel--xwide";
  if (wide) return "app-modal-panel--wide";
  return "";
}

/**
 * The dialog of the whole page, drawn over everything (in document.body).
 * Escape closes it as a layer (a dialog opened inside another closes alone);
 * the standard one also closes on a click on the dimmed area, the full-page
 * one only through its buttons.
 */
export function Modal(props: ModalProps) {
  const titleId = useId();
  const content = props.fullPage ? <FullPage {...props} titleId={titleId} /> : <Standard {...props} titleId={titleId} />;
  return createPortal(<Layer onEscape={props.onClose}>{content}</Layer>, document.body);
}

function CloseButton({ onClose }: { onClose: () => void }) {
  return (
    <button type="button" className="app-modal-close" title="Fechar" aria-label="Fechar" onClick={onClose}>
      <X size={18} />
    </button>
  );
}

function Standard({ title, subtitle, icon, iconColor = colors.brass, onClose, children, footer, wide, xwide, noPadding, titleId }: ModalProps & { titleId: string }) {
  // Only a press that both starts and ends on the dimmed area itself closes:
  // clicks inside the panel (or a nested dialog) have another target, and a
  // text selection dragged out of the panel must not throw the form away.
  // Nothing stops propagation, so document listeners still see every press.
  const pressedOverlay = useRef(false);
  const onOverlayDown = (e: MouseEvent<HTMLDivElement>) => {
    pressedOverlay.current = e.target === e.currentTarget;
  };
  const onOverlayClick = (e: MouseEvent<HTMLDivElement>) => {
    if (e.target === e.currentTarget && pressedOverlay.current) onClose();
    pressedOverlay.current = false;
  };
  return (
    <div className="app-modal-overlay" onMouseDown={onOverlayDown} onClick={onOverlayClick}>
      <div
        className={`app-modal-panel ${modalWidthClass(wide, xwide)}`}
        role="dialog"
        aria-modal="true"
        aria-labelledby={titleId}
      >
        <div className="app-modal-header">
          {icon ? <IconBadge icon={icon} color={iconColor} size={40} /> : null}
          <div className="min-w-0 flex-1">
            <h3 id={titleId} className="app-modal-title">
              {title}
            </h3>
            {subtitle ? <div className="app-modal-subtitle">{subtitle}</div> : null}
          </div>
          <CloseButton onClose={onClose} />
        </div>
        <div className={noPadding ? "app-modal-body app-modal-body--flush" : "app-modal-body"}>{children}</div>
        {footer ? <div className="app-modal-footer">{footer}</div> : null}
      </div>
    </div>
  );
}

function FullPage({ title, subtitle, onClose, children, footer, titleId }: ModalProps & { titleId: string }) {
  return (
    <div className="app-modal-overlay app-inline-page-overlay">
      <div className="app-inline-page-panel" role="dialog" aria-modal="true" aria-labelledby={titleId}>
        <div className="app-inline-page-header">
          <button type="button" className="app-inline-page-back" title="Voltar" aria-label="Voltar" onClick={onClose}>
            <ArrowLeft size={17} />
          </button>
          <div className="min-w-0 flex-1">
            <div className="app-inline-page-eyebrow">QUINTAVO · CADASTRO</div>
            <h2 id={titleId} className="app-inline-page-title">
              {title}
            </h2>
            {subtitle ? <div className="app-inline-page-subtitle">{subtitle}</div> : null}
          </div>
          <CloseButton onClose={onClose} />
        </div>
        <div className="app-inline-page-content">
          <div className="app-inline-page-layout">
            <section className="app-inline-page-form">
              <div className="app-inline-page-form__heading">
                <span className="app-inline-page-form__step">01</span>
                <div>
                  <div className="app-inline-page-form__title">Informações principais</div>
                  <div className="app-inline-page-form__hint">Preencha os dados para concluir o cadastro</div>
                </div>
              </div>
              <div className="app-inline-page-form__body">{children}</div>
            </section>
            <aside className="app-inline-page-summary">
              <div className="app-inline-page-summary__eyebrow">RESUMO DO CADASTRO</div>
              <div className="app-inline-page-summary__tile">01</div>
              <div className="app-inline-page-summary__title">Pronto para preencher</div>
              <div className="app-inline-page-summary__text">Use os campos ao lado. Você pode revisar tudo antes de salvar.</div>
              <div className="app-inline-page-summary__step">
                <span>Etapa atual</span>
                <span>Dados principais</span>
              </div>
            </aside>
          </div>
        </div>
        {footer ? (
          <div className="app-modal-footer">
            <div className="app-inline-page-footer__band">
              <div className="app-inline-page-footer__content">{footer}</div>
            </div>
          </div>
        ) : null}
      </div>
    </div>
  );
}
