export interface FakeProviderRequest {
  method: string;
  path: string;
  /** The scripted route it matched ("GET /v1/orders/:id"), else "METHOD path". */
  route: string;
  body: string;
  json: any;
  authorization: string | null;
  idempotencyKey: string | null;
  /** Every header, names in lower case. */
  headers: Record<string, string | string[] | undefined>;
  at: number;
}

export interface FakeProviderAnswer {
  status?: number;
  body?: unknown;
  delayMs?: number;
}

export type FakeProviderScript = FakeProviderAnswer | ((request: FakeProviderRequest) => FakeProviderAnswer);

export interface FakeProvider {
  origin: string;
  requests: FakeProviderRequest[];
  script(route: string, answers: FakeProviderScript | FakeProviderScript[]): FakeProvider;
  reset(): void;
  calls(route: string): FakeProviderRequest[];
  waitFor(route: string, count?: number, timeoutMs?: number): Promise<FakeProviderRequest[]>;
  close(): Promise<void>;
}

export function startFakeProvider(): Promise<FakeProvider>;

export const providerRoutes: {
  pixCreate: string;
  pixCheck: string;
  pointCreate: string;
  pointCheck: string;
  pointCancel: string;
  pointTerminals: string;
  pointSetup: string;
  infiniteLink: string;
  infiniteCheck: string;
};

export function mpPixPayment(id: number, status?: string, qrCode?: string): Record<string, unknown>;
export function pointOrder(id: string, status?: string, paymentType?: string | null): Record<string, unknown>;
export function infiniteLink(slug: string, url?: string): { slug: string; url: string };
