import type { EntryInput } from "../../dataSource";
import type { Entry } from "../../records";

/** A random client id for a new entry: a UUID where the platform offers one. */
export function newClientId(): string {
  if (typeof globalThis.crypto?.randomUUID === "function") return globalThis.crypto.randomUUID();
  let digits = "";
  while (digits.length < 16) digits += Math.floor(Math.random() * 16).toString(16);
  return `${Date.now().toString(16)}-${digits}`;
}

/** The local time of day as "HH:MM". */
export function localTimeOfDay(at: Date): string {
  const pad = (value: number) => String(value).padStart(2, "0");
  return `${pad(at.getHours())}:${pad(at.getMinutes())}`;
}

/** The id of the provisional entry of an add with this client id. */
export function provisionalId(clientId: string): string {
  return `temp-${clientId}`;
}

/**
 * The entry shown while the backend has not answered yet; its id "temp-" plus
 * the client id tells screens it is not confirmed.
 */
export function provisionalEntry(
  input: EntryInput,
  clientId: string,
  recordedBy: string,
  at: Date,
): Entry {
  return {
    id: provisionalId(clientId),
    kind: input.kind,
    name: input.name.trim(),
    memo: input.memo ?? "",
    amount: Math.abs(input.amount),
    categoryId: input.categoryId,
    who: input.who,
    recordedBy,
    date: input.date,
    time: localTimeOfDay(at),
    fixedId: null,
    original: null,
  };
}
