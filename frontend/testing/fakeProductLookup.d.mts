export type FakeProductScript = { status: number; body: unknown } | "drop" | "silent";

export interface FakeProductLookup {
  origin: string;
  products: Record<string, FakeProductScript>;
  images: Record<string, { type: string; body: Buffer; status?: number; cors?: boolean }>;
  paths: string[];
  close(): Promise<void>;
}

export function startFakeProductLookup(): Promise<FakeProductLookup>;
