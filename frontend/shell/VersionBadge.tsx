import { useEffect, useState } from "react";
import { getVersion } from "./app";

/** The running host's version, as the host reports it. */
export function VersionBadge() {
  const [version, setVersion] = useState<string | null>(null);
  const [error, setError] = useState<string | null>(null);
  useEffect(() => {
    getVersion().then(setVersion, (e) => setError(String(e)));
  }, []);
  if (error) return <p className="text-red-400">{error}</p>;
  return (
    <p data-testid="app-version" className="text-sm text-neutral-400">
      {version ? `Versão ${version}` : "Carregando..."}
    </p>
  );
}
