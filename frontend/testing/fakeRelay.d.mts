export interface FakeRelayRequest {
  method: string;
  path: string;
  body: string;
  contentType: string | null;
}

export interface FakeRelay {
  origin: string;
  start: { status: number; body: unknown };
  statuses: unknown[];
  requests: FakeRelayRequest[];
  close(): Promise<void>;
}

export function startFakeRelay(): Promise<FakeRelay>;
