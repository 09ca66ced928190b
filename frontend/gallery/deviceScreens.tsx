// Screens for the browser tests of the camera scanner, the image downscaler
// and the barcode lookup (`?base=ORIGIN`), each with its outcome shown as text.
import { useState, type ChangeEvent } from "react";
import { Button } from "../ui/Button";
import { downscaleImage } from "../ui/downscaleImage";
import { CameraBarcodeScanner } from "../features/stock/CameraBarcodeScanner";
import { lookupBarcode } from "../features/stock/barcodeLookup";

export function CameraScreen() {
  const [open, setOpen] = useState(false);
  const [code, setCode] = useState("");
  const [closes, setCloses] = useState(0);
  return (
    <div className="p-6 space-y-3">
      <input aria-label="Código de barras" value={code} onChange={(e) => setCode(e.target.value)} />
      <Button onClick={() => setOpen(true)}>Ler pela câmera</Button>
      <span data-testid="camera-closes">{closes}</span>
      {open && (
        <CameraBarcodeScanner
          onDetected={setCode}
          onClose={() => {
            setOpen(false);
            setCloses((n) => n + 1);
          }}
        />
      )}
    </div>
  );
}

/** The size and type of a data URL's picture, or the failure's text. */
async function describe(dataUrl: string): Promise<string> {
  const image = new Image();
  image.src = dataUrl;
  await image.decode();
  return `${image.naturalWidth} × ${image.naturalHeight} ${dataUrl.slice(0, dataUrl.indexOf(";"))}`;
}

export function PhotoScreen() {
  const [picked, setPicked] = useState("");
  const [looked, setLooked] = useState("");
  const base = new URLSearchParams(location.search).get("base") ?? "";
  const pick = async (e: ChangeEvent<HTMLInputElement>) => {
    const file = e.target.files?.[0];
    if (file) setPicked(await downscaleImage(file).then(describe, (failure: Error) => failure.message));
  };
  const lookup = async (code: string) => {
    const answer = await lookupBarcode(code, [], { base });
    setLooked(`${answer.message} | ${answer.found?.photo ? await describe(answer.found.photo) : "sem foto"}`);
  };
  return (
    <div className="p-6 space-y-3">
      <input type="file" aria-label="Foto" accept="image/*" onChange={pick} />
      <p data-testid="picked">{picked}</p>
      <input aria-label="Consultar" onKeyDown={(e) => e.key === "Enter" && void lookup(e.currentTarget.value)} />
      <p data-testid="looked">{looked}</p>
    </div>
  );
}
