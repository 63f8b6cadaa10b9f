// Class lists of buttons, by colour, variant and size.
export type ButtonColor = 'primary' | 'neutral' | 'error' | 'success'
export type ButtonVariant = 'solid' | 'soft' | 'subtle' | 'outline' | 'ghost' | 'link'
export type ButtonSize = 'xs' | 'sm' | 'md' | 'lg' | 'xl'

const variants: Record<ButtonVariant, Record<ButtonColor, string>> = {
  solid: {
    primary: 'bg-primary text-inverted hover:bg-primary/85',
    neutral: 'bg-inverted text-inverted hover:bg-inverted/85',
    error: 'bg-error text-white hover:bg-error/85',
    success: 'bg-success text-white hover:bg-success/85',
  },
  soft: {
    primary: 'bg-primary/10 text-primary hover:bg-primary/15',
    neutral: 'bg-elevated text-default hover:bg-accented/70',
    error: 'bg-error/10 text-error hover:bg-error/15',
    success: 'bg-success/10 text-success hover:bg-success/15',
  },
  subtle: {
    primary: 'bg-primary/10 text-primary ring-1 ring-inset ring-primary/25 hover:bg-primary/15',
    neutral: 'bg-elevated text-default ring-1 ring-inset ring-accented hover:bg-accented/70',
    error: 'bg-error/10 text-error ring-1 ring-inset ring-error/25 hover:bg-error/15',
    success: 'bg-success/10 text-success ring-1 ring-inset ring-success/25 hover:bg-success/15',
  },
  outline: {
    primary: 'ring-1 ring-inset ring-primary/50 text-primary hover:bg-primary/10',
    neutral: 'ring-1 ring-inset ring-accented text-default bg-default hover:bg-elevated',
    error: 'ring-1 ring-inset ring-error/50 text-error hover:bg-error/10',
    success: 'ring-1 ring-inset ring-success/50 text-success hover:bg-success/10',
  },
  ghost: {
    primary: 'text-primary hover:bg-primary/10',
    neutral: 'text-default hover:bg-elevated',
    error: 'text-error hover:bg-error/10',
    success: 'text-success hover:bg-success/10',
  },
  link: {
    primary: 'text-primary hover:underline underline-offset-4',
    neutral: 'text-muted hover:text-default',
    error: 'text-error hover:underline underline-offset-4',
    success: 'text-success hover:underline underline-offset-4',
  },
}

const sizes: Record<ButtonSize, { text: string; pad: string; square: string; icon: string }> = {
  xs: { text: 'text-xs gap-1', pad: 'px-2 py-1', square: 'p-1', icon: 'size-4' },
  sm: { text: 'text-xs gap-1.5', pad: 'px-2.5 py-1.5', square: 'p-1.5', icon: 'size-4' },
  md: { text: 'text-sm gap-1.5', pad: 'px-3 py-1.5', square: 'p-1.5', icon: 'size-5' },
  lg: { text: 'text-sm gap-2', pad: 'px-3.5 py-2', square: 'p-2', icon: 'size-5' },
  xl: { text: 'text-base gap-2', pad: 'px-4 py-2.5', square: 'p-2.5', icon: 'size-6' },
}

export function buttonClasses(color: ButtonColor, variant: ButtonVariant, size: ButtonSize, square: boolean): string {
  const scale = sizes[size]
  const padding = variant === 'link' ? 'p-0' : square ? scale.square : scale.pad
  return [
    'inline-flex items-center rounded-full font-medium cursor-pointer select-none transition-colors',
    'focus-visible:outline focus-visible:outline-2 focus-visible:outline-offset-2 focus-visible:outline-primary',
    'disabled:cursor-not-allowed disabled:opacity-60 aria-disabled:cursor-not-allowed aria-disabled:opacity-60',
    variants[variant][color],
    scale.text,
    padding,
  ].join(' ')
}

export function buttonIconClass(size: ButtonSize): string {
  return sizes[size].icon
}
