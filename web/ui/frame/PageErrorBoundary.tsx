"use client";

import { QueryErrorResetBoundary } from "@tanstack/react-query";
import { Component, type ErrorInfo, type ReactNode } from "react";
import { ErrorBlock } from "./ErrorBlock";

interface BoundaryProps {
  children: ReactNode;
  /** Runs before the page renders again (failed queries load again). */
  onRetry?: () => void;
}

class Boundary extends Component<BoundaryProps, { failed: boolean }> {
  override state = { failed: false };

  static getDerivedStateFromError(): { failed: boolean } {
    return { failed: true };
  }

  override componentDidCatch(error: Error, info: ErrorInfo): void {
    console.error(error, info.componentStack);
  }

  retry = () => {
    this.props.onRetry?.();
    this.setState({ failed: false });
  };

  override render(): ReactNode {
    return this.state.failed ? <ErrorBlock retry={this.retry} /> : this.props.children;
  }
}

/**
 * Catches render errors of a signed-in page inside the shell: the shell stays and
 * the main area shows the error block, whose retry first lets failed queries
 * load again and then renders the page again.
 */
export function PageErrorBoundary({ children }: { children: ReactNode }) {
  return (
    <QueryErrorResetBoundary>
      {({ reset }) => <Boundary onRetry={reset}>{children}</Boundary>}
    </QueryErrorResetBoundary>
  );
}
