// The gallery: every kit component on one page, one section each, for the
// browser tests and for a look in both themes. `?screen=NAME` shows one
// whole-window screen alone.
import { StrictMode } from "react";
import { createRoot } from "react-dom/client";
import "../styles.css";
import { Gallery } from "./Gallery";
import { screens } from "./screens";

const screen = new URLSearchParams(location.search).get("screen");
const Screen = screen && Object.hasOwn(screens, screen) ? screens[screen] : Gallery;

createRoot(document.getElementById("root")!).render(
  <StrictMode>
    <Screen />
  </StrictMode>,
);
