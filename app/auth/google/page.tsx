import { GoogleReturnPage } from "./GoogleReturnPage";

export default function Page() {
  return <GoogleReturnPage />;
}
