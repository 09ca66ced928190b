// A stock list of the newest movements: memory's answer once it is whole,
// else the database's, read once for each answer memory gives.
import { useEffect, useRef, useState } from "react";
import type { Movement } from "../domain/records";
import type { NewestOf, NewestReader, NewestRows } from "../domain/derived/stockIndicators";

/**
 * `memory` when it is whole (or nothing reads the database); else the newest
 * `limit` movements of `which` as stored, waiting only for that read. A new
 * `memory` object (a write here moved the movements) reads them again.
 */
export function useNewestRows(memory: NewestRows | null, read: NewestReader | undefined, which: NewestOf | null, limit: number): NewestRows | null {
  const [answer, setAnswer] = useState<{ memory: NewestRows; rows: Movement[] } | null>(null);
  const asked = useRef({ read, which });
  asked.current = { read, which };
  const wanted = memory !== null && !memory.whole && read !== undefined && which !== null;
  useEffect(() => {
    const { read: reader, which: of } = asked.current;
    if (!wanted || !memory || !reader || !of) return;
    let live = true;
    reader(of, limit).then(
      (rows) => live && setAnswer({ memory, rows }),
      (failure: unknown) => console.error("Não foi possível carregar as movimentações.", failure),
    );
    return () => void (live = false);
  }, [wanted, memory, limit]);
  if (!wanted) return memory;
  return answer?.memory === memory ? { rows: answer.rows, whole: true } : memory;
}
