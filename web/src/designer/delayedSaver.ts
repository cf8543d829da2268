export interface DelayedSaveState {
  hasUnsavedChanges: boolean;
  isSaving: boolean;
  lastSaveError: string | null;
}

const IDLE: DelayedSaveState = { hasUnsavedChanges: false, isSaving: false, lastSaveError: null };

function failureMessage(error: unknown): string {
  return error instanceof Error ? error.message : "Неизвестная ошибка";
}

// Saves the newest handed-over data a while after the last change, one save at a time. Kept
// outside React so that the overlap rules can be tested with timers alone.
export class DelayedSaver<Data> {
  private state = IDLE;
  private readonly listeners = new Set<() => void>();
  private pending: { data: Data } | null = null;
  // Counts handed-over changes, so that a save finishing after a newer change does not mark that
  // change as saved.
  private changeCount = 0;
  private timer: ReturnType<typeof setTimeout> | null = null;
  private running: Promise<void> | null = null;
  private followUp: Promise<void> | null = null;

  constructor(
    private save: (data: Data) => Promise<unknown>,
    private onSuccess?: (data: Data) => void,
    private readonly delay = 2000,
  ) {}

  /** Later saves use these actions; a save already running keeps its own. */
  setActions(save: (data: Data) => Promise<unknown>, onSuccess?: (data: Data) => void): void {
    this.save = save;
    this.onSuccess = onSuccess;
  }

  getState = (): DelayedSaveState => this.state;

  subscribe = (listener: () => void): (() => void) => {
    this.listeners.add(listener);
    return () => this.listeners.delete(listener);
  };

  updateData = (data: Data): void => {
    this.cancelTimer();
    this.pending = { data };
    this.changeCount += 1;
    this.setState({ hasUnsavedChanges: true, lastSaveError: null });
    this.timer = setTimeout(() => {
      this.timer = null;
      void this.saveWhenFree();
    }, this.delay);
  };

  /** Never fails: a failed save shows only in `lastSaveError`. */
  manualSave = (): Promise<void> => {
    this.cancelTimer();
    return this.saveWhenFree();
  };

  clearError = (): void => this.setState({ lastSaveError: null });

  /** Data still pending when the screen goes away is not saved. */
  dispose = (): void => this.cancelTimer();

  private cancelTimer(): void {
    if (this.timer !== null) clearTimeout(this.timer);
    this.timer = null;
  }

  // Saves that fall due while one runs collapse into one follow-up with the newest data.
  private saveWhenFree(): Promise<void> {
    if (!this.running) return this.start();
    this.followUp ??= this.running.then(() => {
      this.followUp = null;
      return this.start();
    });
    return this.followUp;
  }

  private start(): Promise<void> {
    if (!this.pending) return Promise.resolve();
    this.running = this.saveOnce(this.pending.data, this.changeCount).finally(() => {
      this.running = null;
    });
    return this.running;
  }

  private async saveOnce(data: Data, change: number): Promise<void> {
    this.setState({ isSaving: true, lastSaveError: null });
    try {
      await this.save(data);
      if (change === this.changeCount) {
        this.pending = null;
        this.setState({ hasUnsavedChanges: false });
      }
      this.onSuccess?.(data);
    } catch (error) {
      console.error("Ошибка при сохранении:", error);
      this.setState({ lastSaveError: failureMessage(error) });
    } finally {
      this.setState({ isSaving: false });
    }
  }

  private setState(change: Partial<DelayedSaveState>): void {
    this.state = { ...this.state, ...change };
    for (const listener of this.listeners) listener();
  }
}
