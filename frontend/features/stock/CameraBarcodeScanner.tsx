// Reads a barcode through the camera with the web view's barcode detector.
import { Camera } from "lucide-react";
import { useEffect, useRef, useState } from "react";
import { colors } from "../../ui/colors";
import { Modal } from "../../ui/Modal";

export const cameraTexts = {
  title: "Ler código pela câmera",
  subtitle: "O código será preenchido para sua revisão antes de salvar.",
  opening: "Abrindo a câmera...",
  noDevices: "Esta versão não oferece acesso à câmera. Use o leitor físico ou digite o código.",
  refused: "Não foi possível abrir a câmera. Verifique a permissão e tente novamente.",
  noDetector: "A câmera está aberta, mas a leitura automática não é compatível neste computador. Use o leitor físico ou digite o código.",
  aim: "Aponte a câmera para o código de barras.",
} as const;

const formats = ["ean_13", "ean_8", "code_128", "code_39", "upc_a", "upc_e", "qr_code"];

interface DetectedCode {
  rawValue?: string;
}
interface Detector {
  detect(source: HTMLVideoElement): Promise<DetectedCode[]>;
}
type DetectorClass = new (options: { formats: string[] }) => Detector;

export function CameraBarcodeScanner({ onDetected, onClose }: { onDetected: (code: string) => void; onClose: () => void }) {
  const video = useRef<HTMLVideoElement>(null);
  const [status, setStatus] = useState<string>(cameraTexts.opening);
  const [failed, setFailed] = useState(false);
  const callbacks = useRef({ onDetected, onClose });
  callbacks.current = { onDetected, onClose };

  useEffect(() => {
    let closed = false;
    let stream: MediaStream | null = null;
    let frame = 0;
    const release = () => stream?.getTracks().forEach((track) => track.stop());

    const start = async () => {
      if (!navigator.mediaDevices?.getUserMedia) {
        setStatus(cameraTexts.noDevices);
        setFailed(true);
        return;
      }
      try {
        const opened = await navigator.mediaDevices.getUserMedia({ video: { facingMode: { ideal: "environment" } }, audio: false });
        stream = opened;
        if (closed) return release();
        const element = video.current!;
        element.srcObject = opened;
        await element.play().catch(() => undefined);
      } catch (failure) {
        console.error("câmera não aberta:", failure);
        if (!closed) {
          setStatus(cameraTexts.refused);
          setFailed(true);
        }
        return;
      }
      if (closed) return;
      const BarcodeDetector = (window as unknown as { BarcodeDetector?: DetectorClass }).BarcodeDetector;
      if (!BarcodeDetector) {
        setStatus(cameraTexts.noDetector);
        return;
      }
      const detector = new BarcodeDetector({ formats });
      setStatus(cameraTexts.aim);
      const scan = async () => {
        if (closed) return;
        let code = "";
        try {
          const found = await detector.detect(video.current!);
          code = found.find((item) => item.rawValue)?.rawValue ?? "";
        } catch {
          // a frame the detector cannot read: try the next one
        }
        if (closed) return;
        if (code) {
          closed = true;
          release();
          callbacks.current.onDetected(code);
          callbacks.current.onClose();
          return;
        }
        frame = requestAnimationFrame(scan);
      };
      frame = requestAnimationFrame(scan);
    };
    void start();
    return () => {
      closed = true;
      cancelAnimationFrame(frame);
      release();
    };
  }, []);

  return (
    <Modal title={cameraTexts.title} subtitle={cameraTexts.subtitle} icon={Camera} onClose={onClose}>
      <div className="space-y-3">
        <video ref={video} muted playsInline className="w-full rounded-xl bg-black" style={{ aspectRatio: "4 / 3" }} />
        <p role="status" className="text-sm" style={{ color: failed ? colors.red : colors.muted }}>
          {status}
        </p>
      </div>
    </Modal>
  );
}
