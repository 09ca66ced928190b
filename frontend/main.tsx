import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import { VersionBadge } from "./shell/VersionBadge";
import "./styles.css";

createRoot(document.getElementById("root")!).render(
  <StrictMode>
    <main className="flex min-h-screen flex-col items-center justify-center gap-4 bg-neutral-950 text-neutral-100">
      <h1 className="font-display text-6xl tracking-wide">Quintavo</h1>
      <VersionBadge />
    </main>
  </StrictMode>,
);
