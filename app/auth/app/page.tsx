import { HandOffPage } from "./HandOffPage";

export default function Page() {
  return <HandOffPage />;
}
