export interface FakeIfoodRequest {
  method: string;
  path: string;
  body: string;
}

export interface FakeIfood {
  origin: string;
  events: Record<string, unknown>[];
  orders: Record<string, unknown>;
  acknowledged: string[];
  confirmed: string[];
  confirmAnswers: Record<string, { status: number; body: unknown }>;
  requests: FakeIfoodRequest[];
  acknowledgments(): string[][];
  calls(path: string): number;
  close(): Promise<void>;
}

export function startFakeIfood(): Promise<FakeIfood>;
