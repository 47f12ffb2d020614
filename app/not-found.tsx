import { NotFoundView } from "@/web/ui/frame/NotFoundView";

/** Any address that matches no page (the export adds its own "noindex"). */
export default function NotFound() {
  return <NotFoundView />;
}
